/*
 * Checks the order of racers on the board and the scoring of drifts, with the components living in
 * a scene that starts out empty. The board tests write progress straight into each RacerStats,
 * sort, then read back the order and places. The drift tests feed made-up velocities to the scorer
 * and compare its totals with the messages the recording screens wrote down. No engine frames run
 * after the scene starts, so state changes only through the direct calls in each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "tests/platform/racekit/recording_screens.h"

namespace bl::racekit {
namespace {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        engine.setBuildList({{"Race", {}}});
        ASSERT_TRUE(engine.startScene(0));
    }
    Scene& scene() { return engine.activeScene(); }
    Engine engine;
};

class RankBoardTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        board = scene().createObject("Board").addComponent<RankBoard>();
    }
    // Joins the board in call order, which is the grid order that ties fall back to. The stats are
    // returned by reference so a test can change them after joining; the next sort reads the new
    // values.
    RacerStats& racer(const std::string& name) {
        GameObject& o = scene().createObject(name);
        auto* s = o.addComponent<RacerStats>();
        s->racerName = name;
        board->add(o, *s);
        return *s;
    }
    std::string order() const {
        std::string out;
        for (const RankEntry& e : board->racers()) out += e.stats->racerName;
        return out;
    }
    RankBoard* board = nullptr;
};

TEST_F(RankBoardTest, OrdersByLapThenCheckpointThenDistanceAndKeepsTies) {
    RacerStats& a = racer("A");
    RacerStats& b = racer("B");
    RacerStats& c = racer("C");
    RacerStats& d = racer("D");
    EXPECT_EQ(order(), "ABCD");
    // Places are already given on joining, before any sort.
    EXPECT_EQ(d.rank, 4);

    // Equal progress keeps the grid order: places do not flicker.
    board->sort();
    EXPECT_EQ(order(), "ABCD");

    d.lapsDone = 1;    // a lap ahead of everyone
    c.checkpoint = 2;  // same lap, further checkpoint
    b.checkpoint = 2;
    b.distanceToCheckpoint = 10.f;  // same checkpoint, nearer the next one than C
    c.distanceToCheckpoint = 30.f;
    a.distanceToCheckpoint = 5.f;  // nearest, but a checkpoint behind
    board->sort();
    // D wins on laps. B and C share checkpoint 2, so 10 m beats 30 m. A has only 5 m to go but is
    // still on checkpoint 0, so distance never gets a say.
    EXPECT_EQ(order(), "DBCA");
    EXPECT_EQ(d.rank, 1);
    EXPECT_EQ(a.rank, 4);

    EXPECT_EQ(board->totalRacers(), 4);
    EXPECT_EQ(board->currentRacers(), 4);
}

TEST_F(RankBoardTest, ACarStillShortOfTheLineFromTheGridIsBehindOnePastIt) {
    RacerStats& a = racer("A");
    RacerStats& b = racer("B");
    // Laps and checkpoints are equal here, and distance alone would put A first, 2 m against 250
    // m. The negative raceProgress has to outweigh that.
    a.raceProgress = -2.f;  // on pole, 2 m from the line
    a.distanceToCheckpoint = 2.f;
    b.raceProgress = 50.f;  // across it, 250 m from the first checkpoint
    b.distanceToCheckpoint = 250.f;
    board->sort();
    EXPECT_EQ(order(), "BA");
}

TEST_F(RankBoardTest, FinishersLeadInFinishOrderAndKnockedOutFallBack) {
    RacerStats& a = racer("A");
    RacerStats& b = racer("B");
    RacerStats& c = racer("C");
    RacerStats& d = racer("D");
    RacerStats& e = racer("E");
    a.lapsDone = 3;  // far ahead, but still racing
    b.finished = true;
    b.finishOrder = 2;
    c.finished = true;
    c.finishOrder = 1;
    d.knockedOut = true;
    d.knockoutOrder = 1;  // out first: last place
    e.knockedOut = true;
    e.knockoutOrder = 2;
    board->sort();
    // C and B lead by finishOrder, and A's three laps only make it the best of those without a
    // finish. Knockouts run the other way: E, out second, stands ahead of D, out first.
    EXPECT_EQ(order(), "CBAED");
    EXPECT_EQ(board->totalRacers(), 5);
    // Only the two knocked out leave this count, 5 - 2 = 3; finishers still belong to it.
    EXPECT_EQ(board->currentRacers(), 3);
}

TEST_F(RankBoardTest, ScoredRacesRankBySpeedRecordOrDriftPoints) {
    RacerStats& a = racer("A");
    RacerStats& b = racer("B");
    RacerStats& c = racer("C");
    a.speedRecord = 150.f;
    b.speedRecord = 152.5f;
    b.finished = true;  // a finisher of a speed trap keeps its place by its total
    b.finishOrder = 1;
    c.speedRecord = 160.f;
    c.lapsDone = 0;
    board->sort(RankOrder::SpeedRecord);
    EXPECT_EQ(order(), "CBA");
    EXPECT_FLOAT_EQ(board->racers()[1].speedRecord, 152.5f);

    a.driftPoints = 30000.f;
    b.driftPoints = 20000.f;
    c.driftPoints = 25000.f;
    // B still carries finished and finishOrder 1 from above, yet drops to last with 20000 points:
    // a scored order goes by the score alone.
    board->sort(RankOrder::DriftPoints);
    EXPECT_EQ(order(), "ACB");
}

class DriftScorerTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Waking up makes this component the current screens, which is how the scorer's messages
        // end up in its call list.
        screens = scene().createObject("Screens").addComponent<testing::RecordingScreens>();
        drift = scene().createObject("Car").addComponent<DriftScorer>();
        drift->scoring = true;
    }
    /// Drives for seconds at speed (km/h) with the travel turned slip degrees off the nose.
    void drive(float seconds, float speedKmh, float slipDegrees) {
        // At 0 degrees the travel runs straight along +Z. Dividing by 3.6 turns km/h into m/s, so
        // 60 becomes about 16.67.
        const float a = glm::radians(slipDegrees);
        const Vec3 v = Vec3(std::sin(a), 0.f, std::cos(a)) * (speedKmh / 3.6f);
        // Adding 0.5 rounds to the nearest whole step, so 3.1 s gives 155 steps even if the float
        // division lands just below.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) drift->step(kForward, v, kStep);
    }
    static constexpr float kStep = 0.02f;
    testing::RecordingScreens* screens = nullptr;
    DriftScorer* drift = nullptr;
};

TEST_F(DriftScorerTest, ALongDriftGrowsItsMultiplierAndBanksOnceStraight) {
    drive(2.f, 100.f, 0.f);
    EXPECT_FALSE(drift->drifting());

    drive(3.1f, 60.f, 30.f);
    EXPECT_TRUE(drift->drifting());
    // 3.1 s holds two full periods of 1.5 s, hence 1 + 2 = 3.
    EXPECT_EQ(drift->driftMultiplier, 3);  // 1 + one per 1.5 s
    const float raw = drift->currentDriftPoints;
    // Running points grow with speed in km/h, slip in degrees and time, and leave the multiplier
    // out until the drift is banked. The 2% slack allows for stepping.
    EXPECT_NEAR(raw, drift->pointsRate * 60.f * 30.f * 3.1f, raw * 0.02f);
    EXPECT_TRUE(screens->calls.empty());

    drive(1.f, 60.f, 0.f);  // straight for longer than the end delay
    EXPECT_FALSE(drift->drifting());
    // Exactly raw times 3: the straight steps before the drift ends add neither points nor
    // multiplier.
    EXPECT_FLOAT_EQ(drift->totalDriftPoints, raw * 3.f);
    EXPECT_FLOAT_EQ(drift->bestDrift, raw * 3.f);
    // The wait for the end delay is not counted in the drift's length either.
    EXPECT_NEAR(drift->longestDrift, 3.1f, 0.03f);
    EXPECT_EQ(drift->currentDriftPoints, 0.f);
    EXPECT_EQ(drift->driftMultiplier, 1);
    ASSERT_EQ(screens->calls.size(), 1u);
    // The last four digits are the colour's r, g, b and a, so a banked drift shows in opaque
    // green.
    EXPECT_EQ(screens->calls[0], "ShowDriftRaceInfo + " + formatN0(raw * 3.f) + " 0101");
}

TEST_F(DriftScorerTest, AHitFailsTheDriftAndSlowOrStraightSlidesAreNoDrift) {
    drive(1.f, 60.f, 25.f);
    ASSERT_TRUE(drift->drifting());
    drift->hit();
    EXPECT_FALSE(drift->drifting());
    // A hit throws the running points away instead of banking them.
    EXPECT_EQ(drift->totalDriftPoints, 0.f);
    EXPECT_EQ(drift->failedDrifts(), 1);
    ASSERT_EQ(screens->calls.size(), 1u);
    EXPECT_EQ(screens->calls[0], "ShowDriftRaceInfo Drift Failed! 1001");

    drift->hit();             // no drift going on: nothing to fail
    // Each of these three drives breaks one condition only; 40 degrees, for example, would be
    // ample slip at a higher speed.
    drive(2.f, 20.f, 40.f);   // too slow
    drive(2.f, 80.f, 5.f);    // too straight
    drive(2.f, 80.f, 170.f);  // rolling backwards
    EXPECT_FALSE(drift->drifting());
    EXPECT_EQ(screens->calls.size(), 1u);

    drift->scoring = false;  // off the clock: nothing scores
    // 30 degrees counted as a drift at 60 km/h in the test above, so only the switch can hold this
    // one back.
    drive(2.f, 80.f, 30.f);
    EXPECT_FALSE(drift->drifting());
}

}  // namespace
}  // namespace bl::racekit
