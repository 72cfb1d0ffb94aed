/*
 * Checks that car poses recorded step by step can be played back, and that the cars return to
 * physics afterwards. The fixture builds two cars with rigid bodies and places them by hand before
 * each recorder step, so a pose tells by itself which car and frame it came from. The same step
 * call records after begin and advances the replay after play. Log lines are collected through a
 * sink, so a test can count warnings.
 */
#include "platform/racekit/replay_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"

namespace bl::racekit {
namespace {

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // The sink captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed. The text arrives as a view and is copied into a string to outlive the call.
        logSink = log::addSink([this](LogLevel, std::string_view text) { logged.emplace_back(text); });
        engine.setBuildList({{"Replay", {}}});
        ASSERT_TRUE(engine.startScene(0));
        for (int i = 0; i < 2; ++i) {
            GameObject& car = engine.activeScene().createObject("Car" + std::to_string(i));
            car.addComponent<BoxCollider>(Vec3(2.f, 1.f, 4.f));
            car.addComponent<Rigidbody>();
            racers.push_back(&car);
        }
        recorder = engine.activeScene().createObject("Replay").addComponent<ReplayRecorder>();
    }
    void TearDown() override { log::removeSink(logSink); }

    /// Records n steps with car i at (i, 0, step).
    void record(int n) {
        for (int s = 0; s < n; ++s) {
            // Cars move before the step that samples them, so frame s holds z = s.
            for (std::size_t i = 0; i < racers.size(); ++i)
                racers[i]->transform().setPosition({static_cast<float>(i), 0.f, static_cast<float>(s)});
            recorder->step();
        }
    }

    Engine engine;
    std::vector<Ref<GameObject>> racers;
    ReplayRecorder* recorder = nullptr;
    std::vector<std::string> logged;
    int logSink = 0;
};

TEST_F(ReplayTest, PlaysEveryRacerBackFromTheStartAndGivesThePhysicsBack) {
    recorder->begin(racers, 0.02f, 1.f);  // room for 50 steps
    record(11);
    EXPECT_EQ(recorder->frameCount(), 11);
    EXPECT_EQ(recorder->pose(10, 1).position, Vec3(1.f, 0.f, 10.f));

    // Starting playback puts the cars on frame 0 at once, without a step, and makes their bodies
    // kinematic so that the simulation does not move them.
    recorder->play();
    EXPECT_TRUE(recorder->playing());
    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(racers[0]->getComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(racers[1]->transform().position(), Vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(recorder->progress(), 0.f);
    for (int s = 0; s < 5; ++s) recorder->step();
    // Eleven frames have ten gaps between them, so five steps reach frame 5 and 5 / 10 = 0.5.
    EXPECT_FLOAT_EQ(recorder->progress(), 0.5f);
    EXPECT_EQ(racers[0]->transform().position(), Vec3(0.f, 0.f, 5.f));
    for (int s = 0; s < 20; ++s) recorder->step();  // holds the last frame
    EXPECT_FLOAT_EQ(recorder->progress(), 1.f);
    EXPECT_EQ(racers[0]->transform().position(), Vec3(0.f, 0.f, 10.f));

    // Rewinding works from the held last frame and also moves the cars without a step.
    recorder->restart();
    EXPECT_EQ(recorder->progress(), 0.f);
    EXPECT_EQ(racers[0]->transform().position(), Vec3(0.f, 0.f, 0.f));
    recorder->stop();
    EXPECT_FALSE(recorder->playing());
    EXPECT_FALSE(racers[0]->getComponent<Rigidbody>()->isKinematic());
}

TEST_F(ReplayTest, AFullBufferStopsRecordingOnceAndKeepsWhatItHas) {
    recorder->begin(racers, 0.02f, 0.09f);  // room for 5 steps
    // 0.09 s is 4.5 steps, which makes room for 5. Steps six to eight are dropped rather than
    // written over the oldest frames, so frame 4 still has z = 4, and the warning comes once, not
    // three times.
    record(8);
    EXPECT_EQ(recorder->frameCount(), 5);
    EXPECT_FALSE(recorder->recording());
    int warnings = 0;
    for (const std::string& line : logged) warnings += line.starts_with("Replay buffer full") ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(recorder->pose(4, 0).position, Vec3(0.f, 0.f, 4.f));
    EXPECT_EQ(recorder->pose(5, 0).position, Vec3(0.f));  // out of range reads as the origin

    // A race too short to have a replay plays nothing.
    recorder->begin(racers, 0.02f, 1.f);
    // The second begin must have cleared the five old frames, or there would be enough to play.
    record(1);
    recorder->play();
    EXPECT_FALSE(recorder->playing());
}

}  // namespace
}  // namespace bl::racekit
