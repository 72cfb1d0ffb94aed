/*
 * Drives the race course through whole scenes to check the speed read-out, the loading panel and
 * how a race is lost. Stored values are set before open(), since opening the scene reads or resets
 * them. Opponents' crossings are counted in the store by tag, and both sides' finishes share one
 * outcome, so the first third crossing settles the race and later ones must change nothing.
 */
#include "tests/race/lap_test_support.h"

namespace bl::testing {
namespace {

class LapFinishTest : public LapCourseTest {};

TEST_F(LapFinishTest, TheSpeedReadOutShowsWholeKilometresAnHourOfTheSelectedVehicle) {
    struct Case {
        int selected;
        float metresPerSecond;
        const char* shown;
    };
    // Metres a second times 3.6, cut off and not rounded: 10 gives 36, and 9.99 gives 35.964,
    // shown as 35. Each car gets the same speed, so the zeros for 7 and -1 come from the index
    // having no vehicle.
    for (const Case c : {Case{3, 10.f, "36KM/H"}, Case{3, 9.99f, "35KM/H"}, Case{0, 0.f, "0KM/H"},
                         Case{7, 10.f, "0KM/H"}, Case{-1, 10.f, "0KM/H"}}) {
        SCOPED_TRACE(c.shown);
        store->setInt(keys::selectedPlayerCarIndex, c.selected);
        open();
        for (Rigidbody* car : cars) car->setVelocity({0.f, 0.f, c.metresPerSecond});
        frames(2);
        EXPECT_EQ(finish->speedlabel->text, c.shown);
    }
}

TEST_F(LapFinishTest, TheLoadingPanelCoversTheFirstThreeSeconds) {
    open();
    EXPECT_TRUE(finish->LOADINGPANEL->activeSelf());
    // 2.9 and then 3.1 seconds after opening, one check on each side of the three-second limit.
    seconds(2.9);
    EXPECT_TRUE(finish->LOADINGPANEL->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(finish->LOADINGPANEL->activeSelf());
}

TEST_F(LapFinishTest, AnOpponentsThirdCrossingLosesTheRace) {
    store->setInt(keys::npc2, 2);  // left over from an earlier race
    open();
    // Had the old 2 survived, the first crossing of NPC02 would already be its third and lose the
    // race.
    EXPECT_EQ(stored(keys::npc1), 0);
    EXPECT_EQ(stored(keys::npc2), 0);
    EXPECT_TRUE(store->hasKey(keys::npc3));

    LogCapture log;
    opponentCrosses("NPC01");
    opponentCrosses("NPC01");
    opponentCrosses("NPC03");
    // The player's tag adds to no opponent's count, but it is still a crossing that decides
    // nothing, so it belongs to the six counted below.
    opponentCrosses("Hi");
    opponentCrosses("NPC02");
    opponentCrosses("NPC02");
    EXPECT_FALSE(losePanel->activeSelf());
    EXPECT_TRUE(log.contains("2hELLO"));
    EXPECT_TRUE(log.contains("gone"));
    std::size_t undecided = 0;
    for (const LogLine& l : log.lines()) undecided += l.text == "Error occured";
    EXPECT_EQ(undecided, 6u) << "every crossing that decides nothing says so";

    opponentCrosses("NPC02");
    EXPECT_TRUE(losePanel->activeSelf());
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(outcome().winnerName(), "NPC02");
    EXPECT_EQ(stored(keys::npc2), 3);
    EXPECT_EQ(stored(keys::npc1), 2);

    // Closed by hand so that a panel opened again by the next crossing would show.
    losePanel->setActive(false);
    opponentCrosses("NPC02");
    EXPECT_FALSE(losePanel->activeSelf()) << "a fourth crossing opens nothing";
}

TEST_F(LapFinishTest, TheRaceIsDecidedOnceByWhicheverFinishComesFirst) {
    // The player first: the opponent's third crossing opens no lose panel.
    store->setInt(keys::mullevel, 2);
    store->setInt(keys::currency, 0);
    open();
    lap();
    lap();
    for (int i = 0; i < 2; ++i) opponentCrosses("NPC01");
    cross();
    opponentCrosses("NPC01");
    // Longer than the five-second wait before the player's panel, so both panels have had their
    // chance to open.
    seconds(5.1);
    EXPECT_FALSE(losePanel->activeSelf());
    EXPECT_TRUE(panels[1]->activeSelf());
    EXPECT_EQ(stored(keys::currency), 2000);
    EXPECT_EQ(outcome().winner(), LapRaceWinner::Player);

    // An opponent first: the player's finish pays nothing, stores no time and shows no panel.
    store->setInt(keys::currency, 0);
    // The 4 here and the 12 seconds below are markers: a finish that ran for the player would
    // overwrite the stored minutes and zero the clock. The difficulty is still 2, so a payment
    // would show as 2000.
    store->setInt(keys::minSave, 4);
    open();
    lap();
    lap();
    for (int i = 0; i < 3; ++i) opponentCrosses("NPC03");
    ASSERT_TRUE(losePanel->activeSelf());
    LapTimeManager::SecondCount = 12;
    cross();
    seconds(5.1);
    EXPECT_EQ(stored(keys::currency), 0);
    EXPECT_EQ(stored(keys::minSave), 4);
    EXPECT_EQ(LapTimeManager::SecondCount, 12) << "the clock is not the player's to stop";
    for (GameObject* p : panels) EXPECT_FALSE(p->activeSelf());
    EXPECT_TRUE(losePanel->activeSelf());
    EXPECT_EQ(outcome().winnerName(), "NPC03");
}

}  // namespace
}  // namespace bl::testing
