#include "platform/racekit/race_rules.h"

#include <array>

namespace bl::racekit {

namespace {

constexpr std::array<RaceRules, 7> kRules = {{
    {.type = RaceType::Circuit, .name = "circuit"},
    {.type = RaceType::LapKnockout,
     .name = "lap knockout",
     .out = RaceOut::LastAtLapEnd,
     .lastRacerWins = true,
     .outTitle = "KNOCKED OUT",
     .outReason = "You were knocked out of the race.",
     .outMessage = " knocked out."},
    {.type = RaceType::TimeTrial,
     .name = "time trial",
     .start = RaceStart::Rolling,
     .out = RaceOut::ClockRunsOut,
     .hud = RaceHud::TimeTrial,
     .outTitle = "TIMED OUT",
     .outReason = "You ran out of time.",
     .outMessage = " timed out."},
    {.type = RaceType::SpeedTrap,
     .name = "speed trap",
     .ranks = RankOrder::SpeedRecord,
     .speedTraps = true,
     .speedColumn = true},
    {.type = RaceType::Checkpoints,
     .name = "checkpoints",
     .out = RaceOut::ClockRunsOut,
     .hud = RaceHud::Checkpoints,
     .outTitle = "TIMED OUT",
     .outReason = "You ran out of time.",
     .outMessage = " timed out."},
    {.type = RaceType::Elimination,
     .name = "elimination",
     .out = RaceOut::LastEachSpell,
     .lastRacerWins = true,
     .hud = RaceHud::Elimination,
     .outTitle = "ELIMINATED",
     .outReason = "You were eliminated from the race.",
     .outMessage = " eliminated."},
    {.type = RaceType::Drift,
     .name = "drift",
     .ranks = RankOrder::DriftPoints,
     .driftScoring = true,
     .hud = RaceHud::Drift,
     .driftResults = true},
}};

}  // namespace

const RaceRules& rulesOf(RaceType type) {
    for (const RaceRules& r : kRules)
        if (r.type == type) return r;
    return kRules[0];
}

}  // namespace bl::racekit
