/*
 * Keeps one constant row of rules per race type and finds a row by its type. A row states its
 * type, name, title and whatever differs from the defaults in RaceRules, so changing a default
 * there changes the rows that leave it out.
 */
#include "platform/racekit/race_rules.h"

#include <array>

namespace bl::racekit {

namespace {

// Fields must follow their order of declaration in RaceRules, and the array size must grow with a
// new row. Checkpoints, for example, sets no start or ranks, so it gets CountDown and Progress.
constexpr std::array<RaceRules, 7> kRules = {{
    {.type = RaceType::Circuit, .name = "circuit", .title = "CIRCUIT RACE"},
    {.type = RaceType::LapKnockout,
     .name = "lap knockout",
     .title = "LAP KNOCKOUT",
     .out = RaceOut::LastAtLapEnd,
     .lastRacerWins = true,
     .outTitle = "KNOCKED OUT",
     .outReason = "You were knocked out of the race.",
     .outMessage = " knocked out."},
    {.type = RaceType::TimeTrial,
     .name = "time trial",
     .title = "TIME TRIAL",
     .start = RaceStart::Rolling,
     .out = RaceOut::ClockRunsOut,
     .hud = RaceHud::TimeTrial,
     .outTitle = "TIMED OUT",
     .outReason = "You ran out of time.",
     .outMessage = " timed out."},
    {.type = RaceType::SpeedTrap,
     .name = "speed trap",
     .title = "SPEED TRAP",
     .ranks = RankOrder::SpeedRecord,
     .speedTraps = true,
     .speedColumn = true},
    {.type = RaceType::Checkpoints,
     .name = "checkpoints",
     .title = "CHECKPOINTS",
     .out = RaceOut::ClockRunsOut,
     .hud = RaceHud::Checkpoints,
     .outTitle = "TIMED OUT",
     .outReason = "You ran out of time.",
     .outMessage = " timed out."},
    {.type = RaceType::Elimination,
     .name = "elimination",
     .title = "ELIMINATION",
     .out = RaceOut::LastEachSpell,
     .lastRacerWins = true,
     .hud = RaceHud::Elimination,
     .outTitle = "ELIMINATED",
     .outReason = "You were eliminated from the race.",
     .outMessage = " eliminated."},
    {.type = RaceType::Drift,
     .name = "drift",
     .title = "DRIFT",
     .ranks = RankOrder::DriftPoints,
     .driftScoring = true,
     .hud = RaceHud::Drift,
     .driftResults = true},
}};

}  // namespace

// The reference points into the constant table, so callers may keep it.
const RaceRules& rulesOf(RaceType type) {
    // Matches on the type field, not the enumerator's value as an index, so rows needn't follow
    // the enum's order.
    for (const RaceRules& r : kRules)
        if (r.type == type) return r;
    // Relies on circuit staying the first row.
    return kRules[0];
}

}  // namespace bl::racekit
