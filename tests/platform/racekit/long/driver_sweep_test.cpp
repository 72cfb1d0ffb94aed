// Twenty seeded three-lap races on each circuit with the autopilot player at the back of a
// mixed field: every opponent finishes, none is stuck for more than five seconds, the hardest
// opponents lap within a tenth of the autopilot's best, and places change in most races. Long: labelled
// "long" and left out of the default run (ctest --preset ci-long runs it).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/platform/racekit/driver_race_harness.h"

namespace bl {
namespace {

using testing::RaceHarness;

constexpr int kSeeds = 20;
constexpr int kLaps = 3;

float bestLap(const testing::RacerResult& r) {
    float best = 1e9f;
    for (float t : r.lapTimes) best = std::min(best, t);
    return best;
}

class DriverSweep : public ::testing::TestWithParam<scenes::Circuit> {};

TEST_P(DriverSweep, TwentySeededRacesOfThreeLaps) {
    // Each seed races one vehicle across the field, so lap times compare driving, not vehicles.
    const char* vehicles[] = {"PlayerCar6", "PlayerCar7", "PlayerCar2", "PlayerCar1"};
    // Grid: opponents 0 to 4, the autopilot player last.
    const int difficulty[] = {3, 2, 3, 1, 3, 3};
    constexpr std::size_t kPlayer = 5;
    int racesWithPasses = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const char* vehicle = vehicles[seed % 4];
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + vehicle);
        // The autopilot's pace on its own, and in the race.
        RaceHarness alone(GetParam(), {{vehicle, 3}}, static_cast<std::uint64_t>(seed));
        alone.race(kLaps, 600.f);
        std::vector<testing::RacerSetup> field;
        for (int d : difficulty) field.push_back({vehicle, d});
        RaceHarness h(GetParam(), field, static_cast<std::uint64_t>(seed));
        h.race(kLaps, 900.f);
        const float autopilot = std::min(bestLap(alone.racers[0].result), bestLap(h.racers[kPlayer].result));
        for (std::size_t i = 0; i < kPlayer; ++i) {
            SCOPED_TRACE("opponent " + std::to_string(i));
            const testing::RacerResult& r = h.racers[i].result;
            EXPECT_EQ(r.laps, kLaps) << "finishes";
            EXPECT_LE(r.longestStuck, 5.f);
            if (difficulty[i] == 3) {
                EXPECT_LE(bestLap(r), 1.1f * autopilot);
            }
        }
        if (h.overtakes > 0) ++racesWithPasses;
    }
    // A clean race on the technical circuit can run in grid order; most must not.
    EXPECT_GE(racesWithPasses, kSeeds * 3 / 4) << "positions change during races";
}

INSTANTIATE_TEST_SUITE_P(Circuits, DriverSweep,
                         ::testing::Values(scenes::Circuit::Oval, scenes::Circuit::Hairpin, scenes::Circuit::Hills),
                         [](const auto& p) { return std::string(scenes::circuitName(p.param)); });

}  // namespace
}  // namespace bl
