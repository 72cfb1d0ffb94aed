// The computer driver on the real physics: its skill table, what it does before the start and
// after it is switched off, how it gets out when stuck, and short races of a mixed field on
// each circuit (the long seeded sweep lives in long/).

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/colliders.h"
#include "platform/render/shapes.h"
#include "tests/platform/racekit/driver_race_harness.h"

namespace bl {
namespace {

using racekit::DriverSkill;
using testing::RaceHarness;
using testing::RacerSetup;

TEST(DriverSkill, HarderDriversUseMoreOfTheCarOnTheSameLineAndLevelsOutsideTheTableClamp) {
    const DriverSkill easy = DriverSkill::forDifficulty(1);
    const DriverSkill medium = DriverSkill::forDifficulty(2);
    const DriverSkill hard = DriverSkill::forDifficulty(3);
    // One good line for all: a slower driver is slower, not lost.
    EXPECT_EQ(easy.lineMargin, hard.lineMargin);
    EXPECT_LT(easy.lateralGrip, medium.lateralGrip);
    EXPECT_LT(medium.lateralGrip, hard.lateralGrip);
    EXPECT_LT(easy.brakeGrip, hard.brakeGrip);
    EXPECT_GT(easy.startDelay, hard.startDelay);
    EXPECT_GT(easy.reaction, hard.reaction);
    EXPECT_GT(easy.mistakesPerLap, hard.mistakesPerLap);
    EXPECT_GT(easy.lapVariation, hard.lapVariation);
    EXPECT_LE(hard.lateralGrip, 1.f) << "never more than the vehicle can do";
    EXPECT_LE(DriverSkill::at(3.5f).lateralGrip, 1.f);
    EXPECT_LE(hard.throttleLimit, 1.f);
    // 0 (no difficulty chosen yet) and below are easy; above 3 is hard.
    for (int level : {-4, 0}) EXPECT_EQ(DriverSkill::forDifficulty(level).lateralGrip, easy.lateralGrip);
    for (int level : {4, 99}) EXPECT_EQ(DriverSkill::forDifficulty(level).lateralGrip, hard.lateralGrip);
    // A smooth curve: a shade between two levels lies between them.
    const DriverSkill between = DriverSkill::at(2.5f);
    EXPECT_GT(between.lateralGrip, medium.lateralGrip);
    EXPECT_LT(between.lateralGrip, hard.lateralGrip);
    EXPECT_EQ(DriverSkill::at(2.f).lateralGrip, medium.lateralGrip);
}

TEST(RaceDriver, LeavesTheCarAloneUntilTheStartAndStopsItWhenSwitchedOff) {
    RaceHarness h(scenes::Circuit::Oval, {{"PlayerCar6", 3}}, 1, /*start=*/false);
    RaceHarness::Racer& r = h.racers[0];
    EXPECT_FALSE(r.vehicle->externalInput) << "before the start the input is not the driver's";
    const float onGrid = r.driver->progress();
    EXPECT_GT(onGrid, h.track->length() - 20.f) << "progress is followed from the grid";

    for (RaceHarness::Racer& each : h.racers) each.driver->driving = true;
    h.race(99, 12.f);
    EXPECT_TRUE(r.vehicle->externalInput);
    EXPECT_GT(r.vehicle->speed(), 60.f);
    EXPECT_GT(r.driver->progress(), 100.f);

    r.driver->driving = false;
    h.race(99, h.raceTime + 8.f);
    EXPECT_LT(r.vehicle->speed(), 1.f);
    const Vec3 parked = r.vehicle->transform().position();
    h.race(99, h.raceTime + 3.f);
    EXPECT_LT(glm::length(r.vehicle->transform().position() - parked), 0.3f) << "stays put: no creeping into reverse";
}

TEST(RaceDriver, BacksOutOfAWallAndIsPutBackOnTheLineWhenThatFails) {
    RaceHarness h(scenes::Circuit::Oval, {{"PlayerCar6", 3}}, 1, /*start=*/false);
    // A wall across the whole road a little way past the line.
    const racekit::TrackPoint at = h.track->at(60.f);
    GameObject& wall = h.engine.activeScene().createObject("Wall");
    wall.transform().setPositionAndRotation(at.position + at.up * 1.f, lookRotation(at.forward, at.up));
    wall.addComponent<BoxCollider>(Vec3(40.f, 3.f, 1.f));
    RaceHarness::Racer& r = h.racers[0];
    r.driver->driving = true;
    bool reversed = false;
    while (h.raceTime < 30.f && r.driver->rescues() == 0) {
        h.race(99, h.raceTime + 0.1f);
        reversed = reversed || r.vehicle->direction() == -1;
    }
    EXPECT_TRUE(reversed) << "it tried backing out first";
    ASSERT_EQ(r.driver->rescues(), 1);
    EXPECT_LT(r.driver->stuckSeconds(), 0.1f);
    // Put down on the racing line, pointing along the lap, short of the wall.
    const Vec3 p = r.vehicle->transform().position();
    int hint = 0;
    const float d = h.track->progressOf(p, hint);
    EXPECT_LT(d, 60.f);
    EXPECT_GT(d, 20.f);
    EXPECT_NEAR(h.track->lateralOffset(p, hint), h.track->racingLine().offsetAt(d), 1.f);
    EXPECT_GT(glm::dot(r.vehicle->transform().forward(), h.track->node(hint).forward), 0.95f);
}

// A few seeds of one lap each, so a broken driver shows in the default suite; the full figures
// come from the long sweep.
TEST(RaceDriver, AMixedFieldFinishesALapOnEveryCircuitWithoutGettingStuck) {
    const char* cars[] = {"PlayerCar6", "PlayerCar2"};
    int passes = 0;
    for (scenes::Circuit c : {scenes::Circuit::Oval, scenes::Circuit::Hairpin, scenes::Circuit::Hills}) {
        for (int seed = 1; seed <= 2; ++seed) {
            const char* car = cars[seed % 2];
            SCOPED_TRACE(std::string(scenes::circuitName(c)) + " seed " + std::to_string(seed) + " " + car);
            RaceHarness h(c, {{car, 3}, {car, 2}, {car, 3}, {car, 1}, {car, 3}, {car, 3}},
                          static_cast<std::uint64_t>(seed));
            h.race(1, 150.f);
            for (const RaceHarness::Racer& r : h.racers) {
                EXPECT_EQ(r.result.laps, 1);
                EXPECT_LE(r.result.longestStuck, 5.f);
            }
            passes += h.overtakes;
        }
    }
    EXPECT_GT(passes, 0) << "positions change";
}

}  // namespace
}  // namespace bl

namespace bl {
namespace {

TEST(RaceDriver, AFasterBusBehindGetsPastASlowerOne) {
    // Two city buses, the slower one on pole: the faster one picks a side and goes by within
    // two laps, without knocking it out of the way: on the fast Oval and through the
    // Hairpin's bends alike. Going by on the inside of the first bend counts as much as later.
    for (scenes::Circuit circuit : {scenes::Circuit::Oval, scenes::Circuit::Hairpin}) {
        SCOPED_TRACE(scenes::circuitName(circuit));
        RaceHarness h(circuit, {{"PlayerCar1", 2}, {"PlayerCar1", 3}}, 3);
        ASSERT_EQ(h.order.front(), 0) << "the slower bus leads off the grid";
        h.race(2, 160.f);
        const auto& slow = h.racers[0].result;
        const auto& fast = h.racers[1].result;
        ASSERT_GE(fast.finishTime, 0.f);
        EXPECT_TRUE(slow.finishTime < 0.f || fast.finishTime < slow.finishTime) << "the faster bus finishes first";
    }
}

}  // namespace
}  // namespace bl
