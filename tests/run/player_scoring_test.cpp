// The run's numbers, frame by frame, with the real vehicle on the real road.

#include <cmath>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "tests/run/run_test_support.h"

namespace bl {
namespace {

using testing::Listen;
using testing::RunTest;

// Drives the run in fixed frames of 0.02 s and checks the handler's numbers against hand-worked
// sums: score, distance, timers, bomb health and combo. A typical case loads a run by its stored
// mode, waits out the start, holds a chosen speed for a count of frames, then reads the public
// fields of the handler. Event listeners are set up before the load or spawn, because a spawn
// event may be raised while that happens. The last case spawns a vehicle in a scene that holds no
// run, where the same handler must stay inert.
class PlayerScoringTest : public RunTest {};

TEST_F(PlayerScoringTest, NothingCountsAndNothingSteersDuringTheFourSecondStart) {
    int spawned = 0;
    Listen<PlayerRunView&> onSpawn(PlayerRunView::OnPlayerSpawned, [&](PlayerRunView&) { ++spawned; });
    loadRun(0);
    frames(1);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(scene().findWithTag("Player")->name(), "PlayerCar1(Clone)");
    EXPECT_NEAR(body()->velocity().z, 40.f / 1.75f, 0.2f) << "rolling forward at 22.857 m/s";
    EXPECT_FALSE(vehicle()->canControl);
    EXPECT_TRUE(vehicle()->engineRunning());

    // With the frame above this makes 199 frames, the last moment before four seconds are up. The
    // two frames after the checks reach 4.02 s, so the start is pinned to within 0.04 s.
    frames(198);  // 3.98 s
    EXPECT_FALSE(gamePlay()->gameStarted);
    EXPECT_FALSE(vehicle()->canControl);
    EXPECT_EQ(player()->score, 0.f);
    EXPECT_EQ(player()->distance, 0.f);
    EXPECT_EQ(player()->speed, 0.f) << "not even the speed is copied while waiting";
    frames(2);
    EXPECT_TRUE(gamePlay()->gameStarted);
    EXPECT_TRUE(vehicle()->canControl);
    frames(1);
    EXPECT_GT(player()->score, 0.f);
    // The first counted frame adds the distance from the world origin.
    const Vec3 at = player()->transform().position();
    EXPECT_NEAR(player()->distance, glm::length(at) / 1000.f, 1e-4f);
}

// Each threshold is tried just below and exactly on it, which tells "at least" from "more than":
// 50 already scores and 100 already counts as fast.
TEST_F(PlayerScoringTest, ScoreAndHighSpeedStartExactlyAtTheirThresholds) {
    loadRun(0);
    untilStarted();
    RunSettings& rs = RunSettings::instance();
    // The speeds in the table below only sit on the edges while these two settings hold, so a
    // changed setting stops the test here.
    ASSERT_EQ(rs.minimumSpeedForGainScore, 50);
    ASSERT_EQ(rs.minimumSpeedForHighSpeed, 100);
    Quelm_PlayerHandler& p = *player();

    struct Case {
        float kmh;
        bool scores;
        bool fast;
    };
    for (const Case c :
         {Case{49.99f, false, false}, Case{50.f, true, false}, Case{99.99f, true, false}, Case{100.f, true, true}}) {
        SCOPED_TRACE(c.kmh);
        // This frame brings the vehicle to the new speed, and the totals are read after it. The
        // second drive then adds exactly one frame at that speed: at 50 km/h, 50 * 0.02 * 0.05 =
        // 0.05 points.
        drive(c.kmh, 1);
        const float score = p.score, fastTotal = p.highSpeedTotal;
        drive(c.kmh, 1);
        EXPECT_EQ(p.speed, c.kmh);
        if (c.scores) {
            EXPECT_NEAR(p.score - score, c.kmh * 0.02f * 0.05f, 1e-4f);
        } else {
            EXPECT_EQ(p.score, score);
        }
        EXPECT_EQ(p.highSpeedTotal > fastTotal, c.fast);
        EXPECT_EQ(p.highSpeedCurrent > 0.f, c.fast) << "the current stretch starts again below the threshold";
    }
    // At 100 km/h: 5 points a second.
    const float before = p.score;
    drive(100.f, 50);
    EXPECT_NEAR(p.score - before, 5.f, 1e-3f);
}

TEST_F(PlayerScoringTest, TimeAgainstTheTrafficCountsOnlyInTwoWayOnTheLeftFromXZero) {
    // Mode 1 is the one that counts. Modes 0 and 2 repeat the same position and speed, so their
    // zeros come from the mode alone.
    for (int mode : {1, 0, 2}) {
        SCOPED_TRACE(mode);
        loadRun(mode);
        untilStarted();
        Quelm_PlayerHandler& p = *player();
        // Held on the middle line each frame, a hair to its left: the physics step between the
        // placing and the count moves a body at rest by a tenth of a nanometre either way, which
        // would otherwise decide which side of the line the vehicle is on.
        for (int i = 0; i < 50; ++i) {
            place({-1e-6f, player()->transform().position().y, player()->transform().position().z});
            drive(60.f, 1);  // above half of the high-speed threshold
        }
        if (mode == 1) {
            // 50 frames of 0.02 s make one second; the tolerance lets one frame at the edge go
            // either way.
            EXPECT_NEAR(p.opposideDirectionTotal, 50 * 0.02f, 0.021f);
            EXPECT_GT(p.opposideDirectionCurrent, 0.9f);
            // One frame under the limit is enough to clear the current stretch.
            drive(49.f, 1);  // below 50 km/h (half of 100)
            EXPECT_EQ(p.opposideDirectionCurrent, 0.f);
        } else {
            EXPECT_EQ(p.opposideDirectionTotal, 0.f);
            EXPECT_EQ(p.opposideDirectionCurrent, 0.f);
        }
    }
}

TEST_F(PlayerScoringTest, TimeAttackEndsAtZeroNeverBelow) {
    int died = 0;
    Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++died; });
    loadRun(2);
    untilStarted();
    Quelm_PlayerHandler& p = *player();
    EXPECT_EQ(p.timeLeft, 100.f);
    const double startedAt = engine.time().time;
    int live = 0;
    // 100 s take about 5000 frames. The limit of 6000 makes a clock that never runs out fail the
    // assertion below instead of looping forever.
    while (!p.isGameOver() && live < 6000) {
        drive(80.f, 1);
        ++live;
        // Checked in each frame, so a dip below zero is caught even if a later frame would clamp
        // it.
        ASSERT_GE(p.timeLeft, 0.f);
    }
    ASSERT_TRUE(p.isGameOver());
    EXPECT_EQ(p.timeLeft, 0.f);
    EXPECT_NEAR(engine.time().time - startedAt, 100.0, 0.021) << "ends in the frame the 100 seconds run out";
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(vehicle()->canControl);
    EXPECT_FALSE(vehicle()->engineRunning());
    const float score = p.score;
    frames(10);
    EXPECT_EQ(p.timeLeft, 0.f);
    EXPECT_EQ(p.score, score) << "nothing counts after the end";
}

TEST_F(PlayerScoringTest, BombArmsAboveEightyDrainsAtEightyAndExplodes) {
    int died = 0;
    Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++died; });
    store->setInt(keys::selectedPlayerCarIndex, 5);
    loadRun(3);
    frames(1);
    EXPECT_EQ(scene().findWithTag("Player")->name(), "BombedBus(Clone)") << "bomb mode drives the bomb bus";
    untilStarted();
    Quelm_PlayerHandler& p = *player();

    drive(60.f, 100);
    EXPECT_FALSE(p.bombTriggered);
    EXPECT_EQ(p.bombHealth, 100.f) << "unarmed, slow driving costs nothing";
    drive(80.f, 10);
    EXPECT_FALSE(p.bombTriggered) << "exactly 80 does not arm it";
    drive(80.01f, 1);
    EXPECT_TRUE(p.bombTriggered);
    EXPECT_EQ(p.bombHealth, 100.f) << "arming changes nothing in its own frame";
    // The drain is 10 a second, and the line itself drains: 100 frames * 0.02 s * 10 = 20.
    drive(80.f, 100);  // two seconds at exactly 80: 20 gone
    EXPECT_NEAR(p.bombHealth, 80.f, 0.01f);
    // Recovery runs at half the rate of the drain, 5 a second.
    drive(100.f, 100);  // two seconds fast: 10 back
    EXPECT_NEAR(p.bombHealth, 90.f, 0.01f);
    // Five seconds would add 25 and reach 115 without the cap. The full health left here is also
    // what the ten-second count below starts from.
    drive(100.f, 250);
    EXPECT_EQ(p.bombHealth, 100.f) << "never above 100";

    const std::size_t objects = scene().objects().size();
    // Hides the fixture's frames() for the rest of this test, so time can only be advanced with
    // drive() from here on.
    int frames = 0;
    // 100 health at 10 a second lasts 10 s, or 500 frames; the limit of 600 ends the loop if the
    // bomb never goes off.
    while (!p.isGameOver() && frames < 600) {
        drive(30.f, 1);
        ++frames;
    }
    EXPECT_NEAR(frames, 500, 1) << "ten seconds from 100";
    EXPECT_EQ(p.bombHealth, 0.f);
    EXPECT_TRUE(body()->isKinematic()) << "the wreck freezes";
    EXPECT_EQ(died, 1);
    EXPECT_NE(scene().find("Explosion(Clone)"), nullptr);
    EXPECT_GT(scene().objects().size(), objects);
}

TEST_F(PlayerScoringTest, ComboFallsTwoSecondsAfterTheLastNearMiss) {
    loadRun(0);
    untilStarted();
    Quelm_PlayerHandler& p = *player();
    const float x = p.transform().position().x, z = p.transform().position().z;
    park({x - 2.65f, 0.f, z + 30.f});
    drive(60.f, 1);
    // -1 means no near miss yet. From the frame that shows one, it counts the frames since.
    int framesSince = -1;
    for (int i = 0; i < 400; ++i) {
        drive(60.f, 1);
        // Counting comes before the detection, so the frame of the near miss itself stays 0.
        if (framesSince >= 0) ++framesSince;
        if (framesSince < 0 && p.nearMisses == 1) framesSince = 0;
        // 95 frames are 1.9 s and 105 are 2.1 s, one on each side of the two seconds.
        if (framesSince == 95) {
            EXPECT_EQ(p.combo, 1);
        }
        if (framesSince == 105) {
            EXPECT_EQ(p.combo, 0);
            break;
        }
    }
    // Without a near miss the counter stays at -1 and neither combo check runs; this keeps the
    // test from passing on nothing.
    EXPECT_EQ(framesSince, 105) << "a near miss happened";
}

TEST_F(PlayerScoringTest, APausedRunCountsNothing) {
    loadRun(0);
    untilStarted();
    // 90 km/h is above the scoring threshold, so score and distance would visibly grow if the
    // pause did not hold them.
    drive(90.f, 20);
    Quelm_PlayerHandler& p = *player();
    ASSERT_TRUE(tap("GameplayCanvas/Pause"));
    // The values are read one frame after the tap, once the clock is known to be stopped.
    frames(1);
    EXPECT_EQ(engine.time().timeScale, 0.f);
    const float score = p.score, distance = p.distance, fast = p.highSpeedTotal, combo = p.combo;
    frames(100);
    EXPECT_EQ(p.score, score);
    EXPECT_EQ(p.distance, distance);
    EXPECT_EQ(p.highSpeedTotal, fast);
    EXPECT_EQ(p.combo, combo);
}

TEST_F(PlayerScoringTest, AVehicleOutsideARunRaisesNothingAndCountsNothing) {
    int spawned = 0;
    Listen<PlayerRunView&> onSpawn(PlayerRunView::OnPlayerSpawned, [&](PlayerRunView&) { ++spawned; });
    // The scene holds nothing but ground to stand on, so there is no run for the handler to join.
    engine.setBuildList({{"Showroom", [](Scene& s) { s.createObject("Ground").addComponent<PlaneCollider>(); }}});
    ASSERT_TRUE(engine.startScene(0));
    VehicleController* v = Vehicles::spawn("PlayerCar1", {0.f, 1.f, 0.f}, identityRotation(), true, true, true);
    ASSERT_NE(v, nullptr);
    auto* handler = v->gameObject().getComponent<Quelm_PlayerHandler>();
    ASSERT_NE(handler, nullptr) << "every player vehicle carries the handler";
    EXPECT_FALSE(handler->enabled());
    // 30 m/s is 108 km/h, above both the scoring and the high-speed thresholds, so the zeros below
    // cannot be put down to slow driving.
    v->rigidbody()->setVelocity({0.f, 0.f, 30.f});
    engine.runFrames(100, kFrame);
    EXPECT_EQ(spawned, 0);
    EXPECT_EQ(handler->score, 0.f);
    EXPECT_EQ(handler->distance, 0.f);
    EXPECT_EQ(Quelm_PlayerHandler::Instance(), nullptr) << "an inert handler is no scene's player";
}

}  // namespace
}  // namespace bl
