/*
 * Tests coroutines and delayed calls that belong to a component: when they resume, and what ends
 * them. The fixture starts a scene with one Waiter, whose routines add a word to steps each time
 * they pass a wait, so the list shows how far each has come. Tests then advance the engine by
 * frames of known length and look at steps right before and right after the expected moment. The
 * later ones end routines by deactivation, stopping, destruction and a scene change.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bl {
namespace {

class Waiter : public Component {
    BL_COMPONENT(Waiter)
public:
    std::vector<std::string> steps;
    bool flag = false;

    Routine scaled(double s) {
        // Written before the first wait, which shows that startRoutine runs the body at once
        // instead of leaving it to the next frame.
        steps.push_back("begin");
        co_await waitSeconds(s);
        steps.push_back("scaled");
    }
    Routine real(double s) {
        co_await waitRealSeconds(s);
        steps.push_back("real");
    }
    Routine frames() {
        co_await nextFrame();
        steps.push_back("f1");
        co_await nextFrame();
        steps.push_back("f2");
    }
    Routine until() {
        co_await waitUntil([this] { return flag; });
        steps.push_back("until");
    }
    Routine outer(double s) {
        // The inner routine runs up to its own first wait inside this call, so "begin" is recorded
        // before outer starts to wait for it.
        RoutineId inner = startRoutine(scaled(s));
        co_await waitFor(inner);
        steps.push_back("outer");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() {
        log::setEcho(false);
        engine.setBuildList({{"A",
                              [this](Scene& s) {
                                  holder = &s.createObject("Holder");
                                  waiter = holder->addComponent<Waiter>();
                              }},
                             {"B", [](Scene&) {}}});
        // The builder runs within this call, so holder and waiter are set before any test body
        // begins.
        engine.startScene(0);
    }
    Engine engine;
    GameObject* holder = nullptr;
    Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, ScaledWaitEndsOnTimeAndPausesAtTimeScaleZero) {
    waiter->startRoutine(waiter->scaled(3.0));
    EXPECT_EQ(waiter->steps, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
    engine.runFrames(60, 1.0 / 60);
    engine.setTimeScale(0.f);
    engine.runFrames(600, 1.0 / 60);
    EXPECT_EQ(waiter->steps.size(), 1u) << "no scaled time passes while paused";
    engine.setTimeScale(1.f);
    // With the 60 frames before the pause this makes 179 of the 180 that three seconds need at 60
    // per second. The 600 paused frames add nothing.
    engine.runFrames(119, 1.0 / 60);
    EXPECT_EQ(waiter->steps.size(), 1u);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(waiter->steps.back(), "scaled") << "exactly at 3 s of scaled time";
}

TEST_F(RoutineTest, RealWaitRunsWhilePaused) {
    engine.setTimeScale(0.f);
    waiter->startRoutine(waiter->real(1.0));
    engine.runFrames(59, 1.0 / 60);
    EXPECT_TRUE(waiter->steps.empty());
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(waiter->steps, std::vector<std::string>{"real"});
}

TEST_F(RoutineTest, FrameUntilAndNestedWaits) {
    waiter->startRoutine(waiter->frames());
    waiter->startRoutine(waiter->until());
    waiter->startRoutine(waiter->outer(0.5));
    engine.runFrame(0.1);
    // until is still waiting for its flag, and the half second of scaled has just begun.
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"begin", "f1"}));
    waiter->flag = true;
    engine.runFrame(0.1);
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"begin", "f1", "f2", "until"}));
    // These bring the total to five frames of 0.1 s, which ends the inner wait of 0.5 s. outer
    // notices in the frame after, so "scaled" is still the last entry here.
    engine.runFrames(3, 0.1);
    EXPECT_EQ(waiter->steps.back(), "scaled");
    engine.runFrame(0.1);
    EXPECT_EQ(waiter->steps.back(), "outer");
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButNotDelayedCalls) {
    int calls = 0;
    waiter->startRoutine(waiter->scaled(1.0));
    waiter->invoke([&] { ++calls; }, 1.0);
    // Off and on again with no frame between. The routine ends all the same and is not revived,
    // while the delayed call keeps its time and fires once.
    holder->setActive(false);
    holder->setActive(true);
    engine.runFrames(60, 1.0 / 60);
    EXPECT_EQ(waiter->steps, std::vector<std::string>{"begin"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine.activeScene().routines().count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentLetsRoutinesRun) {
    waiter->startRoutine(waiter->scaled(0.5));
    // Disabling the component differs from deactivating its object: 30 frames make the half second
    // and the routine completes.
    waiter->setEnabled(false);
    engine.runFrames(30, 1.0 / 60);
    EXPECT_EQ(waiter->steps.back(), "scaled");
}

TEST_F(RoutineTest, RepeatingCallAndStop) {
    int calls = 0;
    RoutineId id = waiter->invokeRepeating([&] { ++calls; }, 0.04, 0.04);
    engine.runFrames(10, 0.02);
    // Ten frames cover 0.2 s: calls fall due at 0.04, 0.08, 0.12, 0.16 and 0.20.
    EXPECT_EQ(calls, 5);
    waiter->stopRoutine(id);
    EXPECT_FALSE(waiter->isRunning(id));
    engine.runFrames(10, 0.02);
    EXPECT_EQ(calls, 5);
}

TEST_F(RoutineTest, SceneChangeAndDestroyEndRoutines) {
    waiter->startRoutine(waiter->scaled(1.0));
    engine.activeScene().destroy(*holder);
    engine.runFrame(0.0);
    EXPECT_EQ(engine.activeScene().routines().count(), 0u);

    GameObject& other = engine.activeScene().createObject("Other");
    Waiter* w = other.addComponent<Waiter>();
    w->startRoutine(w->scaled(1.0));
    engine.loadScene(1);
    // Two seconds, well past the one-second wait, so a routine that had survived would have tried
    // to resume on a destroyed component. w is not to be used from here on.
    engine.runFrames(120, 1.0 / 60);  // nothing may touch the ended routine
    EXPECT_EQ(engine.activeScene().routines().count(), 0u);
}

TEST_F(RoutineTest, StartingOnInactiveObjectIsRefused) {
    LogCapture logs;
    holder->setActive(false);
    EXPECT_FALSE(waiter->startRoutine(waiter->scaled(1.0)));
    EXPECT_TRUE(logs.contains("not started"));
}

class SelfDeactivator : public Component {
    BL_COMPONENT(SelfDeactivator)
public:
    int after = 0;
    Routine run() {
        co_await nextFrame();
        // Ends the object's routines while this one is still executing, so its coroutine frame
        // must outlive the call: the next line still writes to the component.
        gameObject().setActive(false);
        ++after;  // the routine finishes its step, then ends
        co_await nextFrame();
        ++after;
    }
};

TEST_F(RoutineTest, RoutineThatDeactivatesItsObjectEndsAtItsNextWait) {
    auto* s = engine.activeScene().createObject("Self").addComponent<SelfDeactivator>();
    s->startRoutine(s->run());
    // More than enough frames for the second increment, had the routine been resumed.
    engine.runFrames(5, 0.1);
    EXPECT_EQ(s->after, 1);
}

}  // namespace
}  // namespace bl
