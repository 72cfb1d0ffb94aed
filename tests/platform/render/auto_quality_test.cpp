#include "platform/render/auto_quality.h"

#include <gtest/gtest.h>

namespace bl {
namespace {

constexpr double kBudget = 1000.0 / 60.0;

/// Feeds whole windows of frames, each window all at one time.
void feed(AutoQuality& q, double ms, int windows) {
    for (int i = 0; i < windows * AutoQuality::kWindow; ++i) q.noteFrame(ms);
}

AutoQuality settled(std::uint64_t scene = 7) {
    AutoQuality q;
    q.enterScene(scene);
    for (int i = 0; i < AutoQuality::kSettleFrames; ++i) q.noteFrame(500.0);  // a scene's first draws: not judged
    return q;
}

TEST(AutoQuality, StepsAreOrderedFromDearestToCheapest_WithinTheRenderScaleRange) {
    const auto& steps = AutoQuality::kSteps;
    EXPECT_EQ(steps.front(), (AutoQuality::Pick{RenderQuality::High, 1.f}));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_GE(steps[i].renderScale, 0.5f);
        EXPECT_LE(steps[i].renderScale, 1.f);
        if (i > 0) {
            // Never dearer than the step before: a lower level, or the same at fewer pixels.
            const bool lower = steps[i].level == RenderQuality::Low && steps[i - 1].level == RenderQuality::High;
            EXPECT_TRUE(lower ||
                        (steps[i].level == steps[i - 1].level && steps[i].renderScale < steps[i - 1].renderScale))
                << i;
        }
    }
    EXPECT_EQ(steps.back().renderScale, 0.5f);
}

TEST(AutoQuality, HowFastFramesMoveIt) {
    struct Case {
        const char* what;
        double ms;
        int windows;
        int step;
    };
    const Case cases[] = {
        {"just over the budget: one step down a window", kBudget * 1.1, 1, AutoQuality::kFirstStep + 1},
        {"far over: two steps at once", kBudget * 2.0, 1, AutoQuality::kFirstStep + 2},
        {"slow for long: down to the cheapest and no further", 80.0, 10,
         static_cast<int>(AutoQuality::kSteps.size()) - 1},
        {"inside the budget without room to spare: stays", kBudget * 0.9, 20, AutoQuality::kFirstStep},
        {"room to spare for a few windows: one step up", kBudget * 0.5, AutoQuality::kCalmWindows,
         AutoQuality::kFirstStep - 1},
        {"room to spare for long: up to the dearest and no further", 4.0, 40, 0},
    };
    for (const Case& c : cases) {
        AutoQuality q = settled();
        feed(q, c.ms, c.windows);
        EXPECT_EQ(q.step(), c.step) << c.what;
    }
}

TEST(AutoQuality, TwoFramesInThirtyOverTheBudgetAreOverThePercentile) {
    AutoQuality once = settled();
    for (int i = 0; i < AutoQuality::kWindow; ++i) once.noteFrame(i == 5 ? 40.0 : 8.0);
    EXPECT_EQ(once.step(), AutoQuality::kFirstStep) << "one slow frame in a window is a hitch, not a trend";
    AutoQuality twice = settled();
    for (int i = 0; i < AutoQuality::kWindow; ++i) twice.noteFrame(i == 5 || i == 20 ? 20.0 : 8.0);
    EXPECT_EQ(twice.step(), AutoQuality::kFirstStep + 1);
}

TEST(AutoQuality, AStepThatHadToBeLeftWaitsLongerEachTime) {
    // A machine at the edge: the dearer step is over the budget, the cheaper one has room.
    AutoQuality q = settled();
    int ups = 0, last = q.step();
    for (int window = 0; window < 200; ++window) {
        feed(q, q.step() <= AutoQuality::kFirstStep ? kBudget * 1.2 : kBudget * 0.5, 1);
        if (q.step() < last) ++ups;
        last = q.step();
    }
    // Tried again after 4 + 3, 8 + 3, 16 + 3, 32 + 3, 64 + 3 windows: a handful, not a flicker.
    EXPECT_GE(ups, 3);
    EXPECT_LE(ups, 6);
}

TEST(AutoQuality, EachSceneStartsAtTheStepItSettledAt_AndItsFirstFramesAreNotJudged) {
    AutoQuality q = settled(1);  // the garage: cheap
    feed(q, 4.0, 20);
    ASSERT_EQ(q.step(), 0);
    q.enterScene(2);  // a run: dear
    EXPECT_EQ(q.step(), AutoQuality::kNewSceneStep) << "a later scene never seen starts at the cheapest step";
    for (int i = 0; i < AutoQuality::kSettleFrames; ++i) q.noteFrame(200.0);
    EXPECT_EQ(q.step(), AutoQuality::kNewSceneStep) << "its first frames (uploads, first draws) are not judged";
    feed(q, 8.0, 1);
    feed(q, 30.0, 1);
    const int runStep = q.step();
    ASSERT_EQ(runStep, AutoQuality::kNewSceneStep) << "one step up, and back down when it was too dear";
    q.enterScene(1);
    EXPECT_EQ(q.step(), 0);
    q.enterScene(2);
    EXPECT_EQ(q.step(), runStep);
}

TEST(AutoQuality, ANewSceneClimbsAStepEachCalmWindowUntilItsFirstStepDown) {
    AutoQuality q;
    q.enterScene(1);
    EXPECT_EQ(q.step(), AutoQuality::kFirstStep) << "the process's first scene starts in the middle";
    q.enterScene(2);
    for (int i = 0; i < AutoQuality::kSettleFrames; ++i) q.noteFrame(200.0);
    // A machine where the three cheapest steps have room and the fourth does not.
    const int fits = AutoQuality::kNewSceneStep - 2;
    int windows = 0;
    for (; windows < 12; ++windows) feed(q, q.step() >= fits ? kBudget * 0.5 : kBudget * 1.2, 1);
    EXPECT_EQ(q.step(), fits) << "climbed to the dearest step that fits and stays there";
    // Climbing took one window a step; once it had to step down, a step up takes the usual
    // calm windows (and waits out the step it left).
    AutoQuality fresh;
    fresh.enterScene(1);
    fresh.enterScene(2);
    for (int i = 0; i < AutoQuality::kSettleFrames; ++i) fresh.noteFrame(200.0);
    feed(fresh, kBudget * 0.5, 2);
    EXPECT_EQ(fresh.step(), AutoQuality::kNewSceneStep - 2);
    feed(fresh, kBudget * 1.2, 1);
    EXPECT_EQ(fresh.step(), AutoQuality::kNewSceneStep - 1);
    feed(fresh, kBudget * 0.5, 1);
    EXPECT_EQ(fresh.step(), AutoQuality::kNewSceneStep - 1) << "no longer climbing: one calm window is not enough";
}

}  // namespace
}  // namespace bl
