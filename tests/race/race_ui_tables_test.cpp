/*
 * Checks the text tables that the race UI fills from racer data: the in-race standings, the
 * results of ordinary, speed trap and drift races, and the reward lines. A test loads the UI, sets
 * racer or drift fields by hand, calls the method that writes the table and reads the labels back.
 * Where order matters the rank board is sorted first, because the rows follow its order and not
 * the order in which the racers were made. Several tests call the same method twice or more on one
 * UI, so what an earlier call left behind is checked too.
 */
#include "tests/race/race_ui_fixture.h"

namespace bl::testing {
namespace {

using racekit::RaceType;
using racekit::RankOrder;

// A row is switched on and off through the object that holds its labels, so the parent of the
// position text is asked and not the text itself. activeSelf reads that object's own switch and
// ignores whether anything above it is hidden.
bool rowShown(const RacerInfoUI& row) { return row.position->gameObject().parent()->activeSelf(); }

TEST_F(RaceUiTest, StandingsShowOneRowPerRacerAndMarkThePlayer) {
    load();
    auto r = racers(6);
    ui().RefreshInRaceStandings();
    EXPECT_EQ(text(ui().racingUI.inRaceStandings[5].name), "R6") << "named as soon as shown, on the grid";
    // The player third.
    r[0]->lapsDone = 0;
    // The smaller distance to the checkpoint ranks higher when laps are equal. R2 has 10, R3 has
    // 20, R1 has 25 and R4 has 30, so R1 comes third.
    for (int i = 1; i < 6; ++i) r[static_cast<std::size_t>(i)]->distanceToCheckpoint = static_cast<float>(i * 10);
    r[0]->distanceToCheckpoint = 25.f;
    board().sort(RankOrder::Progress);
    ASSERT_EQ(r[0]->rank, 3);
    // The names are not refreshed by hand after the sort. Starting the countdown and running one
    // frame must bring the new order into the rows.
    ui().StartCountDown(0.f);
    frames(1);

    const auto& rows = ui().racingUI.inRaceStandings;
    // Eight rows for six racers leave rows 6 and 7 to prove that spare rows are hidden and unnamed
    // while keeping their numbers.
    ASSERT_EQ(rows.size(), 8u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(rows[i].position), std::to_string(i + 1)) << "numbered once, never rewritten";
        EXPECT_EQ(rowShown(rows[i]), i < 6);
    }
    EXPECT_EQ(text(rows[0].name), "R2");
    EXPECT_EQ(text(rows[2].name), "R1");
    EXPECT_EQ(text(rows[6].name), "");
    for (std::size_t i = 0; i < 6; ++i) {
        // Row index 2 is rank 3, the player's place. The other rows must have the normal colour,
        // including row 0, which belonged to the player before the sort.
        const Rgba expected = i == 2 ? ui().racingUI.playerColor : ui().racingUI.normalColor;
        EXPECT_EQ(rows[i].position->color, expected);
        EXPECT_EQ(rows[i].name->color, expected);
    }
    EXPECT_EQ(ui().racingUI.playerColor, rgba(0.f, 1.f, 0.f, 1.f));
}

TEST_F(RaceUiTest, ASingleRacerHasNoStandings) {
    load();
    racers(1);
    ui().RefreshInRaceStandings();
    ui().StartCountDown(0.f);
    frames(1);
    // With nobody to compare against, even row 0 stays hidden and its name is never filled in,
    // although the refresh was called directly.
    for (const RacerInfoUI& row : ui().racingUI.inRaceStandings) EXPECT_FALSE(rowShown(row));
    EXPECT_EQ(text(ui().racingUI.inRaceStandings[0].name), "");
}

TEST_F(RaceUiTest, SpeedTrapNamesCarryTheRecordInMph) {
    load(RaceType::SpeedTrap);
    auto r = racers(2);
    r[0]->racerName = "Ann";
    // The record is printed with only the decimals it needs: 152.5 stays 152.5, while 90 is shown
    // without a decimal point. The same suffix must appear in the standings and in the results.
    r[0]->speedRecord = 152.5f;
    r[1]->speedRecord = 90.f;
    board().sort(RankOrder::SpeedRecord);
    ui().ShowInRaceStandings();
    ui().ShowRaceResults();
    EXPECT_EQ(text(ui().racingUI.inRaceStandings[0].name), "Ann [152.5 mph]");
    EXPECT_EQ(text(ui().raceResults[0].name), "Ann [152.5 mph]");
    EXPECT_EQ(text(ui().raceResults[1].name), "R2 [90 mph]");
}

TEST_F(RaceUiTest, ResultsTellFinishedRunningAndKnockedOut) {
    load();
    auto r = racers(4);
    r[0]->finished = true;
    r[0]->totalTime = "03:10:25";
    r[0]->bestLapTime = "01:02:03";
    // The results show a display name looked up from this stored name, so the expected text below
    // differs from it.
    r[1]->vehicleName = "PlayerCar5";
    r[2]->finished = true;  // finished, then knocked out
    // Being knocked out takes precedence over having finished, so this row must not show a time.
    r[2]->knockedOut = true;
    r[3]->knockedOut = true;
    ui().ShowRaceResults();
    const auto& rows = ui().raceResults;
    EXPECT_EQ(text(rows[0].position), "1");
    EXPECT_EQ(text(rows[0].totalTime), "03:10:25");
    EXPECT_EQ(text(rows[0].bestLapTime), "01:02:03");
    EXPECT_EQ(text(rows[1].totalTime), "Running...");
    EXPECT_EQ(text(rows[1].bestLapTime), "--:--:--");
    EXPECT_EQ(text(rows[1].vehicleName), "DOUBLE-DECKER");
    EXPECT_EQ(text(rows[2].totalTime), "Knocked Out");
    EXPECT_EQ(text(rows[3].totalTime), "Knocked Out");
    EXPECT_EQ(text(rows[4].name), "");
    EXPECT_FALSE(rows[4].position->gameObject().parent()->activeSelf()) << "no empty boxes below the racers";

    // Rewritten every frame: an opponent finishing behind the results shows its time.
    r[1]->finished = true;
    r[1]->totalTime = "03:12:00";
    ui().ShowRaceResults();
    EXPECT_EQ(text(rows[1].totalTime), "03:12:00");
}

// Covers the medal chosen from the player's rank and the number formats: points are rounded to
// whole numbers with thousands separated, so 23456.7 becomes 23,457, and seconds keep two
// decimals, so 3.456 becomes 3.46.
TEST_F(RaceUiTest, DriftResultsAndTheirMedal) {
    load(RaceType::Drift);
    auto r = racers(5);
    // The scorer is fetched from the UI after loading a drift race; the results read their points
    // and durations from it.
    racekit::DriftScorer* drift = ui().driftpointcontroller.get();
    ASSERT_NE(drift, nullptr);
    drift->totalDriftPoints = 23456.7f;
    drift->bestDrift = 5000.f;
    drift->longestDrift = 3.456f;
    r[0]->totalTime = "02:00:10";
    struct Case {
        int rank;
        bool gold, silver, bronze;
    };
    // Rank 4 still gets bronze, so bronze covers third place and below. The cases run on one UI,
    // which means that each call must also switch off the medal shown by the previous one.
    for (Case c : {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, false, false, true},
                   Case{4, false, false, true}}) {
        SCOPED_TRACE(c.rank);
        r[0]->rank = c.rank;
        ui().ShowDriftResults();
        const DriftResults& d = ui().driftResults;
        EXPECT_EQ(d.gold->gameObject().activeSelf(), c.gold);
        EXPECT_EQ(d.silver->gameObject().activeSelf(), c.silver);
        EXPECT_EQ(d.bronze->gameObject().activeSelf(), c.bronze);
    }
    const DriftResults& d = ui().driftResults;
    EXPECT_EQ(text(d.totalPoints), "Total Points : 23,457");
    EXPECT_EQ(text(d.driftRaceTime), "Time : 02:00:10");
    EXPECT_EQ(text(d.bestDrift), "Best Drift : 5,000 pts");
    EXPECT_EQ(text(d.longestDrift), "Longest Drift : 3.46 s");
}

TEST_F(RaceUiTest, RewardTextsStayEmptyUntilGivenAndSkipEmptyArguments) {
    load();
    EXPECT_EQ(text(ui().rewardTexts.rewardCurrency), "");
    ui().SetRewardText("2000", "", "Hills");
    EXPECT_EQ(text(ui().rewardTexts.rewardCurrency), "You won : $2000");
    EXPECT_EQ(text(ui().rewardTexts.rewardVehicle), "");
    EXPECT_EQ(text(ui().rewardTexts.rewardTrack), "You Unlocked : Hills");
    // An empty argument leaves its text as it was instead of clearing it. The currency line from
    // the first call therefore survives this one, and rewards can be given in separate calls.
    ui().SetRewardText("", "PlayerCar7", "");
    EXPECT_EQ(text(ui().rewardTexts.rewardCurrency), "You won : $2000");
    EXPECT_EQ(text(ui().rewardTexts.rewardVehicle), "You Unlocked : PlayerCar7");
}

}  // namespace
}  // namespace bl::testing
