#pragma once
// A race as numbers, taken from its race manager at any moment: for the runner's report and for
// tests and statistics over many races (lap times, places, overtakes, time stuck).

#include <optional>
#include <string>
#include <vector>

#include "platform/racekit/race_director.h"

namespace bl::racekit {

struct RacerSummary {
    std::string name;
    std::string vehicle;
    bool player = false;
    int rank = 0;
    int lapsDone = 0;
    std::vector<float> lapSeconds;
    float bestLapSeconds = 0.f;  // 0 without a finished lap
    float totalSeconds = 0.f;
    bool finished = false;
    bool knockedOut = false;
    int overtakes = 0;
    float longestStuckSeconds = 0.f;
    int rescues = 0;
    float speedRecord = 0.f;
    /// Seconds behind the winner at the finish (estimated for a racer still on track then).
    float gapSeconds = 0.f;
    bool gapEstimated = false;
    int hardContacts = 0;
    int hardContactsAfterStart = 0;
};

struct DriftSummary {
    float totalPoints = 0.f;
    float bestDrift = 0.f;
    float longestDrift = 0.f;
    int drifts = 0;
    int failedDrifts = 0;
};

struct RaceSummary {
    std::string scene;
    RaceType type = RaceType::Circuit;
    int laps = 0;
    std::vector<RaceStateChange> states;
    RaceState state = RaceState::StartingGrid;
    float raceSeconds = 0.f;
    /// The player first, then the opponents in grid order.
    std::vector<RacerSummary> racers;
    std::optional<DriftSummary> drift;
    int finishPlace = 0;
    int rewardPaid = 0;
    RaceDirector::Figures figures;
};

RaceSummary summarizeRace(const RaceDirector& director);

}  // namespace bl::racekit
