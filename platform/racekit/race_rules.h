#pragma once
// What each race type means, one row per type: how it starts, what it runs over, what ends a
// racer's race before the finish, what ranks the racers, what pays and which pieces of the race
// screen show. The race director and the race screens read these rows rather than asking which
// type a race is; a new race type is a new row here (and its enumerator).

#include <string_view>

#include "platform/racekit/rank_board.h"

namespace bl::racekit {

enum class RaceType { Circuit, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination, Drift };

/// How the racers leave the grid.
enum class RaceStart {
    CountDown,  // the grid screen and a count-down, every clock from "GO!"
    Rolling,    // no count-down: everyone drives up to the line and each clock starts there
};

/// What ends a racer's race before it finishes the laps.
enum class RaceOut {
    Nothing,
    LastAtLapEnd,   // at the end of each lap but the last, the one racer still to complete it
    LastEachSpell,  // the last racer every eliminationInterval seconds
    ClockRunsOut,   // its own clock (startTime, topped up by the time checkpoints) reaches 0
};

/// The race screen's head-up display for the type.
enum class RaceHud { Default, TimeTrial, Checkpoints, Elimination, Drift };

struct RaceRules {
    RaceType type = RaceType::Circuit;
    std::string_view name{};   // for reports
    std::string_view title{};  // what a player reads of the type: "CIRCUIT RACE", ...
    RaceStart start = RaceStart::CountDown;
    RaceOut out = RaceOut::Nothing;
    RankOrder ranks = RankOrder::Progress;
    /// The speed traps add each racer's speed to its record.
    bool speedTraps = false;
    /// The player's drifts are scored and the opponents hold the medal marks.
    bool driftScoring = false;
    /// The last racer left when the others are out has won.
    bool lastRacerWins = false;
    /// Pays the reward of the player's finishing place (the drift place is the medal won).
    bool paysByPlace = true;
    RaceHud hud = RaceHud::Default;
    /// The results show the drift table instead of the race table.
    bool driftResults = false;
    /// The standings and results show the speed record instead of times.
    bool speedColumn = false;
    /// The fail screen's title and reason, and the race message after a racer's name, when
    /// `out` ends a racer's race.
    std::string_view outTitle{};
    std::string_view outReason{};
    std::string_view outMessage{};
};

/// The row of a race type (the circuit row for a value outside the enumeration).
const RaceRules& rulesOf(RaceType type);

}  // namespace bl::racekit
