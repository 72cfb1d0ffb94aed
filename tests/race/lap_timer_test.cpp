/*
 * Checks the race clock's roll-overs, its accuracy at several frame rates, its pausing, and the
 * panel that shows a stored time. The counts are static members of LapTimeManager, so they outlive
 * a scene: a test writes them, runs frames of a fixed length and reads back the counts or the
 * texts. The stored-time test builds a scene of its own in place of the course and supplies its
 * values through the active store.
 */
#include "tests/race/lap_test_support.h"

namespace bl::testing {
namespace {

class LapTimerTest : public LapCourseTest {
protected:
    // The flag must be set before open(), because build() reads it there and deactivates the
    // clock's object when it is false.
    void SetUp() override {
        LapCourseTest::SetUp();
        clockRuns = true;
    }
    std::string shown() { return textOf(clock->MinuteBox) + textOf(clock->SecondBox) + textOf(clock->MilliBox); }
};

TEST_F(LapTimerTest, EachReadOutIsWrittenBeforeItsOwnRollOver) {
    open();
    // Tenths: the text rounds up to 10 before the second advances, and the second advances in
    // the frame the tenths reach 10.
    LapTimeManager::SecondCount = 4;
    // One frame adds 1/60 s, or 0.1667 tenths. From 9.793 the first frame lands on 9.96, shown as
    // 10 with no roll-over, and the second on about 10.13, which carries into the seconds.
    LapTimeManager::MilliCount = 9.96f - static_cast<float>(kFrame) * 10.f;
    frames(1);
    EXPECT_EQ(textOf(clock->MilliBox), "10");
    EXPECT_EQ(LapTimeManager::SecondCount, 4);
    frames(1);
    EXPECT_EQ(LapTimeManager::SecondCount, 5);
    EXPECT_EQ(textOf(clock->SecondBox), "05:");

    // Seconds: "60:" in the frame of the roll-over, beside the new minute; "00:" the next.
    LapTimeManager::SecondCount = 59;
    // One frame takes this to about 10.12, so tenths, seconds and minutes all roll over within it.
    LapTimeManager::MilliCount = 9.95f;
    frames(1);
    EXPECT_EQ(textOf(clock->SecondBox), "60:");
    EXPECT_EQ(textOf(clock->MinuteBox), "01:");
    frames(1);
    EXPECT_EQ(textOf(clock->SecondBox), "00:");

    LapTimeManager::MinuteCount = 10;
    LapTimeManager::SecondCount = 59;
    LapTimeManager::MilliCount = 9.95f;
    frames(2);
    EXPECT_EQ(textOf(clock->MinuteBox), "11:") << "no leading zero from ten minutes on";
    LapTimeManager::MinuteCount = 250;
    frames(1);
    EXPECT_EQ(textOf(clock->MinuteBox), "250:");
}

TEST_F(LapTimerTest, TheClockKeepsTimeAtAnyFrameRate) {
    // At 60 frames a second a frame is 0.1667 tenths; dropping the remainder at each roll-over
    // lost about one second a minute.
    for (double fps : {60.0, 50.0, 144.0, 24.0}) {
        SCOPED_TRACE(fps);
        LapTimeManager::MinuteCount = LapTimeManager::SecondCount = 0;
        LapTimeManager::MilliCount = 0.f;
        open();
        // Read after open(), so that the frame it runs is not counted towards the 120 seconds.
        const double before = LapTimeManager::seconds();
        const int n = static_cast<int>(120.0 * fps);
        engine.runFrames(n, 1.0 / fps);
        EXPECT_NEAR(LapTimeManager::seconds() - before, 120.0, 0.02);
        EXPECT_EQ(LapTimeManager::MinuteCount, 2);
        EXPECT_LT(LapTimeManager::MilliCount, 10.f);
    }
}

TEST_F(LapTimerTest, TheClockStandsStillWhilePausedAndRunsOnAcrossScenes) {
    open();
    seconds(2.0);
    const double at = LapTimeManager::seconds();
    engine.setTimeScale(0.f);
    seconds(3.0);
    EXPECT_EQ(LapTimeManager::seconds(), at);
    engine.setTimeScale(1.f);
    // A race left before its finish: the next lap scene's clock starts from where it was.
    open();
    EXPECT_GE(LapTimeManager::seconds(), at);
    // Minutes and seconds take three characters each; the tenths are left out because the frames
    // run by open() can move them.
    EXPECT_EQ(shown().substr(0, 6), "00:02:");
}

TEST_F(LapTimerTest, TheStoredTimeIsShownOnceWithoutLeadingZeros) {
    struct Case {
        bool stored;
        const char* minutes;
        const char* secs;
        const char* tenths;
    };
    // The stored 3.5 tenths keep their fraction, unlike the running clock's whole number; with
    // nothing stored each part reads as zero.
    for (const Case c : {Case{true, "1:", "5:", "3.5"}, Case{false, "0:", "0:", "0"}}) {
        SCOPED_TRACE(c.stored);
        TempDir fresh;
        store = SaveStore::open(fresh / "save.db");
        SaveStore::setActive(store.get());
        if (c.stored) {
            store->setInt(keys::minSave, 1);
            store->setInt(keys::secSave, 5);
            store->setFloat(keys::milliSave, 3.5f);
        }
        engine.setBuildList(
            {{"Panel", [](Scene& s) {
                  GameObject& panel = s.createObject("FinishPanel");
                  // The fields are filled after the component is added, which is in time because
                  // the texts are written at the first frame.
                  auto* d = panel.addComponent<DisplayLapTime>();
                  d->MinDisplay = &s.createObject("Min", &panel);
                  d->SecDisplay = &s.createObject("Sec", &panel);
                  d->MilliDisplay = &s.createObject("Milli", &panel);
                  for (GameObject* o : {d->MinDisplay.get(), d->SecDisplay.get(), d->MilliDisplay.get()})
                      o->addComponent<Text>();
              }}});
        ASSERT_TRUE(engine.startScene(0));
        frames(1);
        auto* d = scene().findObjectOfType<DisplayLapTime>();
        EXPECT_EQ(textOf(d->MinDisplay), c.minutes);
        EXPECT_EQ(textOf(d->SecDisplay), c.secs);
        EXPECT_EQ(textOf(d->MilliDisplay), c.tenths);
        store->setInt(keys::minSave, 9);
        frames(1);
        EXPECT_EQ(textOf(d->MinDisplay), c.minutes) << "filled once, at its first frame";
        // The next pass's assignment destroys this store, so the active pointer is cleared before
        // it can dangle.
        SaveStore::setActive(nullptr);
        engine.setBuildList({});
    }
}

}  // namespace
}  // namespace bl::testing
