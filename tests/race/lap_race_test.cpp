/*
 * Runs a lap race by sending vehicle parts into its two triggers and stepping time by hand, then
 * reads the results from the store, the texts, the log and the race outcome. A crossing of the
 * start line starts a half-second wait, after which the stored lap goes up and the line gives way
 * to the half-way trigger, which opens it again. The third crossing decides the race at once: it
 * pays, stores the time and zeroes the clock, and a panel follows five seconds later. Each case
 * puts its money, difficulty and vehicle in the store before open(), and sets the static clock
 * just before the deciding crossing.
 */
#include "tests/race/lap_test_support.h"

namespace bl::testing {
namespace {

class LapRaceTest : public LapCourseTest {};

TEST_F(LapRaceTest, CrossingsCountAfterHalfASecondAndTheLinesTakeTurns) {
    open();
    EXPECT_EQ(stored(keys::lap), 1) << "every lap scene starts at lap 1";
    cross();
    seconds(0.4);
    EXPECT_EQ(stored(keys::lap), 1);
    // 0.4 s and 0.2 s add up to 0.6 s, just past the half-second wait, so the two checks bracket
    // the moment the lap counts.
    seconds(0.2);
    EXPECT_EQ(stored(keys::lap), 2);
    // The text shows laps completed, one less than the stored lap, which is the lap being driven.
    EXPECT_EQ(textOf(start->lapCount), "1");
    EXPECT_FALSE(start->gameObject().activeSelf()) << "the line closes until the half-way point";
    EXPECT_TRUE(half->gameObject().activeSelf());

    halfWay();
    frames(1);
    EXPECT_TRUE(start->gameObject().activeSelf());
    EXPECT_FALSE(half->gameObject().activeSelf());
    cross();
    seconds(0.6);
    halfWay();
    EXPECT_EQ(stored(keys::lap), 3);
    EXPECT_EQ(textOf(start->lapCount), "2");

    cross();
    EXPECT_TRUE(outcome().decided());
    EXPECT_EQ(outcome().winner(), LapRaceWinner::Player);
    EXPECT_EQ(outcome().playerLaps, 3);
    // Waits out twice the half-second, so a lap routine wrongly started by the finish would show
    // up as lap 4.
    seconds(1.0);
    EXPECT_EQ(stored(keys::lap), 3) << "the finish leaves the lap state as it is";
    EXPECT_EQ(textOf(start->lapCount), "2");
}

TEST_F(LapRaceTest, AVehicleWhosePartsEnterOneAfterAnotherCountsOneLap) {
    open();
    LogCapture log;
    cross();  // two parts tagged "Hi", within the same half-second
    // A further part enters while the first crossing's wait is still running, and must not start a
    // second count.
    start->onTriggerEnter(part("Hi"));
    seconds(1.0);
    EXPECT_EQ(stored(keys::lap), 2);
    EXPECT_EQ(start->lapsdone, 1);
    EXPECT_EQ(textOf(start->lapCount), "1");
    std::size_t laps = 0;
    // Each comparison adds 0 or 1, so a second count would make the total 2 whichever lap it
    // logged.
    for (const LogLine& l : log.lines()) laps += l.text == "lap1" || l.text == "lap2";
    EXPECT_EQ(laps, 1u);
    EXPECT_FALSE(outcome().decided()) << "one real lap never finishes the race";
}

TEST_F(LapRaceTest, OnlyThePlayersPartsChangeTheLapState) {
    open();
    for (const char* tag : {"NPC01", "Player", "Untagged", "Traffic"}) start->onTriggerEnter(part(tag));
    half->onTriggerEnter(part("NPC02"));
    seconds(1.0);
    EXPECT_EQ(stored(keys::lap), 1);
    EXPECT_EQ(start->lapsdone, 0);
    EXPECT_TRUE(start->gameObject().activeSelf());
    EXPECT_FALSE(half->gameObject().activeSelf());
}

TEST_F(LapRaceTest, TheFinishPaysShowsAndStoresTheTimeByDifficulty) {
    struct Case {
        int mullevel;
        int reward;
        int panel;  // index into panels
    };
    // Without a difficulty paid for there is no reward, but still a panel with the way back.
    for (const Case c : {Case{1, 1000, 0}, Case{2, 2000, 1}, Case{3, 3000, 2}, Case{0, 0, 3}, Case{7, 0, 3}}) {
        SCOPED_TRACE("mullevel " + std::to_string(c.mullevel));
        // The loop shares one store, so the money goes back to 250 each round; difficulty 2, for
        // example, must end at 2250.
        store->setInt(keys::currency, 250);
        store->setInt(keys::mullevel, c.mullevel);
        store->setInt(keys::selectedPlayerCarIndex, 2);
        open();
        // The car needs some speed here, or the later check that the finish stops it would prove
        // nothing.
        cars[2]->setVelocity({0.f, 0.f, 20.f});
        LogCapture log;
        lap();
        lap();
        LapTimeManager::MinuteCount = 1;
        LapTimeManager::SecondCount = 5;
        LapTimeManager::MilliCount = 3.5f;
        cross();

        EXPECT_EQ(stored(keys::currency), 250 + c.reward);
        EXPECT_EQ(log.contains("done"), c.reward == 0);
        EXPECT_FALSE(start->CamerasMain[2]->activeSelf());
        EXPECT_TRUE(start->Camerasfin[2]->activeSelf());
        EXPECT_TRUE(start->CamerasMain[0]->activeSelf()) << "only the selected vehicle's camera switches";
        EXPECT_EQ(cars[2]->velocity(), Vec3(0.f));
        EXPECT_FALSE(canvas->activeSelf());
        EXPECT_EQ(textOf(start->MinuteDisplay), "01:");
        EXPECT_EQ(textOf(start->SecondDisplay), "05:");
        EXPECT_EQ(textOf(start->MilliDisplay), "3.5");
        EXPECT_EQ(stored(keys::minSave), 1);
        EXPECT_EQ(stored(keys::secSave), 5);
        EXPECT_FLOAT_EQ(store->getFloat(keys::milliSave), 3.5f);
        EXPECT_EQ(LapTimeManager::seconds(), 0.0) << "the finish sets the clock back to zero";

        // 4.9 s and then 0.2 s step from just before to just after the five-second mark.
        seconds(4.9);
        for (GameObject* p : panels) EXPECT_FALSE(p->activeSelf()) << "the panel waits five seconds";
        seconds(0.2);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(panels[i]->activeSelf(), i == c.panel) << panels[i]->name();
        EXPECT_TRUE(log.contains("ho gya"));
    }
}

TEST_F(LapRaceTest, TheRewardStopsAtTheTopOfTheMoneyCounter) {
    // Only 499 below the maximum, a reward of 3000 would overflow by 2501, so the sum has to be
    // capped.
    store->setInt(keys::currency, INT32_MAX - 499);
    store->setInt(keys::mullevel, 3);
    open();
    lap();
    lap();
    cross();
    EXPECT_EQ(stored(keys::currency), INT32_MAX);
}

TEST_F(LapRaceTest, TheFinishTimeKeepsTwoDigitsUpToAnyNumberOfMinutes) {
    open();
    lap();
    lap();
    LapTimeManager::MinuteCount = 12;
    LapTimeManager::SecondCount = 30;
    LapTimeManager::MilliCount = 0.25f;
    cross();
    EXPECT_EQ(textOf(start->MinuteDisplay), "12:");
    EXPECT_EQ(textOf(start->SecondDisplay), "30:");
    EXPECT_EQ(textOf(start->MilliDisplay), "0.25") << "the tenths are not rounded";
}

TEST_F(LapRaceTest, ASelectedVehicleOutsideTheSevenIsNeitherStoppedNorFilmed) {
    // 7 is the first index past the end and -1 lies below the start, so both bounds are tried.
    for (int index : {7, -1}) {
        SCOPED_TRACE(index);
        store->setInt(keys::selectedPlayerCarIndex, index);
        store->setInt(keys::mullevel, 1);
        store->setInt(keys::currency, 0);
        open();
        // Every car is set moving, so a stop applied to the wrong one would be seen.
        for (Rigidbody* car : cars) car->setVelocity({0.f, 0.f, 5.f});
        lap();
        lap();
        cross();
        for (int i = 0; i < StartRace::kVehicles; ++i) {
            EXPECT_TRUE(start->CamerasMain[static_cast<std::size_t>(i)]->activeSelf());
            EXPECT_EQ(cars[i]->velocity(), Vec3(0.f, 0.f, 5.f));
        }
        EXPECT_EQ(stored(keys::currency), 1000) << "the rest of the finish runs";
        EXPECT_FALSE(canvas->activeSelf());
    }
}

TEST_F(LapRaceTest, TheFinishRunsOncePerRace) {
    store->setInt(keys::mullevel, 3);
    store->setInt(keys::currency, 0);
    open();
    lap();
    lap();
    LapTimeManager::SecondCount = 40;
    cross();
    ASSERT_EQ(stored(keys::currency), 3000);
    // The line stays open for the five seconds before the panel: the car rolls over it again.
    seconds(1.0);
    ASSERT_TRUE(start->gameObject().activeSelf());
    // A second finish here would raise the money to 6000 and overwrite the stored 40 seconds with
    // the zeroed clock.
    cross();
    seconds(5.0);
    EXPECT_EQ(stored(keys::currency), 3000);
    EXPECT_EQ(stored(keys::secSave), 40) << "the stored time is the race's, not the zeroed clock's";
    EXPECT_EQ(textOf(start->SecondDisplay), "40:");
    EXPECT_FALSE(start->gameObject().activeSelf());
}

TEST_F(LapRaceTest, ALapRoutineWaitsWhileTheGameIsPaused) {
    open();
    cross();
    engine.setTimeScale(0.f);
    // These frames last four times the half-second wait, yet at time scale zero none of it may
    // count; the 0.6 s after resuming must complete it.
    seconds(2.0);
    EXPECT_EQ(stored(keys::lap), 1);
    engine.setTimeScale(1.f);
    seconds(0.6);
    EXPECT_EQ(stored(keys::lap), 2);
}

}  // namespace
}  // namespace bl::testing
