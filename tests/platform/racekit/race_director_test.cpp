// Whole races on the real physics, headless at the game's fixed step: every race type from the
// grid to its end with the autopilot at the player's wheel and three opponents, on a short
// track of the test's own, with race screens that note down every call the kit makes.

#include "platform/racekit/race_director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/race_summary.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/racekit/replay_recorder.h"
#include "platform/racekit/track.h"
#include "platform/store/save_store.h"
#include "scenes/build_list.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_scenes.h"
#include "tests/platform/racekit/recording_screens.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_loop.h"

namespace bl::racekit {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kScene = "TestRace";

/// A flat loop of about 550 m: two 150 m straights joined by 40 m half circles, turning right.
TrackDescription shortLoop() {
    return bl::testing::testLoop({.name = "Test loop",
                                  .straight = 150.f,
                                  .radius = 40.f,
                                  .straightSteps = 6,
                                  .arcSteps = 8,
                                  .checkpoints = {140.f, 275.f, 415.f},
                                  .speedTraps = {100.f, 380.f},
                                  .timeCheckpoints = {275.f}});
}

const Track& loop() {
    static const Track track(shortLoop());
    return track;
}

struct RaceSetup {
    RaceType type = RaceType::Circuit;
    int laps = 1;
    int opponents = 3;
    std::function<void(RaceDirector&)> tune;
    /// The race screens authored after the race manager instead of before it.
    bool screensLast = false;
};

class RaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        scenes::registerTemplates();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        store->setInt(keys::mullevel, 2);
    }
    void TearDown() override {
        engine.reset();
        SaveStore::setActive(nullptr);
    }

    /// Builds the race scene and runs its first frame.
    void open(const RaceSetup& setup) {
        engine = std::make_unique<Engine>();
        engine->setBuildList({{kScene, [this, setup](Scene& s) { build(s, setup); }}});
        ASSERT_TRUE(engine->startScene(0));
        engine->runFrame(kFrame);
        ASSERT_EQ(director->racers().size(), static_cast<std::size_t>(1 + setup.opponents));
    }

    void build(Scene& s, const RaceSetup& setup) {
        if (!setup.screensLast) screens = s.createObject("RaceUI").addComponent<testing::RecordingScreens>();
        s.createObject("Ground").addComponent<PlaneCollider>();
        GameObject& o = s.createObject("RaceManager");
        director = o.addComponentWith<RaceDirector>([&](RaceDirector& d) {
            const scenes::PlayerVehicleInfo& car = scenes::playerVehicles()[5];  // the hatchback
            d.raceType = setup.type;
            d.totalLaps = setup.laps;
            d.opponentCount = setup.opponents;
            d.aiDifficulty = 1;
            d.track = &loop();
            d.player = {car.templateName, "You", car.rideHeight};
            for (const char* name : {"Ann", "Ben", "Cid", "Dot", "Eve"})
                d.opponents.push_back({car.templateName, name, car.rideHeight});
            d.startingGridWait = 0.5f;
            d.autoStartAfter = 1.f;
            d.countDownDelay = 0.5f;
            d.autopilot = true;
            d.autoReplay = false;
            d.rewards = {{500}, {300}, {0}};
            d.startTime = 60.f;
            d.eliminationInterval = 12.f;
            d.bestTimeKey = keys::bestTime(kScene);
            d.bestTimeFloatKey = keys::bestTimeFloat(kScene);
            d.currencyKey = std::string(keys::currency);
            d.difficultyKey = std::string(keys::mullevel);
            d.onRacerSpawned = scenes::fitRacer;
            if (setup.tune) setup.tune(d);
        });
        if (setup.screensLast) screens = s.createObject("RaceUI").addComponent<testing::RecordingScreens>();
        screens->director = director;
    }

    /// Runs frames until the condition holds or the game time runs out; false on time out.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            engine->runFrame(kFrame);
        }
        return done();
    }
    bool over() const {
        const RaceState s = director->raceState();
        return s == RaceState::Complete || s == RaceState::KnockedOut || s == RaceState::Replay;
    }

    /// The calls that shape the race (panels, count-down, finish, fail, fades), in order.
    std::vector<std::string> shape() const {
        std::vector<std::string> out;
        for (const std::string& c : screens->calls)
            if (!c.starts_with("ShowRaceInfo") && !c.starts_with("ShowDriftRaceInfo")) out.push_back(c);
        return out;
    }
    RacerStats& player() const { return *director->playerStats(); }

    bl::testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    std::unique_ptr<Engine> engine;
    testing::RecordingScreens* screens = nullptr;
    RaceDirector* director = nullptr;
};

using Calls = std::vector<std::string>;
const Calls kCountDown = {"RefreshInRaceStandings", "UpdateUIPanels racing", "SetCountDownText 3", "SetCountDownText 2",
                          "SetCountDownText 1",     "SetCountDownText GO!",  "SetCountDownText "};
const Calls kFinish = {"DisableRacePanelChildren", "SetFinishedText RACE COMPLETED", "UpdateUIPanels complete"};

Calls joined(const Calls& a, const Calls& b) {
    Calls c = a;
    c.insert(c.end(), b.begin(), b.end());
    return c;
}

TEST_F(RaceTest, CircuitRaceRunsFromTheGridToTheReplay) {
    open({RaceType::Circuit, 2, 3, [](RaceDirector& d) { d.autoReplay = true; }});
    EXPECT_EQ(director->raceState(), RaceState::StartingGrid);
    EXPECT_EQ(screens->calls, Calls{"RefreshInRaceStandings"});
    // The difficulty bought in the garage (2) sets the opponents' pace over the scene's (1).
    EXPECT_EQ(director->aiDifficulty, 2);
    // Each opponent drives its own shade of it, within the band and not all alike.
    float least = 1.f, most = 0.f;
    for (std::size_t i = 1; i < director->racers().size(); ++i) {
        const float grip = director->driverOf(*director->racers()[i])->skill.lateralGrip;
        least = std::min(least, grip);
        most = std::max(most, grip);
    }
    EXPECT_GE(least, DriverSkill::at(2.f - director->skillSpread).lateralGrip - 1e-4f);
    EXPECT_LE(most, DriverSkill::at(2.f + director->skillSpread).lateralGrip + 1e-4f);
    EXPECT_GT(most, least);
    // On the grid the cars wait for "GO!", and the pause button does nothing.
    director->TogglePause();
    EXPECT_EQ(director->raceState(), RaceState::StartingGrid);
    ASSERT_TRUE(runUntil([&] { return director->started(); }, 5.0));
    EXPECT_GT(player().lapProgress, loop().length() * 0.5f) << "the grid stands behind the start line";

    ASSERT_TRUE(runUntil([&] { return director->raceState() == RaceState::Replay; }, 150.0)) << player().raceProgress;
    EXPECT_EQ(shape(), joined(joined(kCountDown, kFinish), {"ScreenFadeOut 0.5", "UpdateUIPanels replay"}));
    // The race messages of a two-lap race with the player's first laps on this scene.
    EXPECT_EQ(screens->only("ShowRaceInfo Final Lap!").size(), 1u);
    EXPECT_GE(screens->only("ShowRaceInfo New best time!").size(), 1u);
    EXPECT_EQ(screens->only("ShowRaceInfo Final Lap!").front(), "ShowRaceInfo Final Lap! 2 111");

    const RacerStats& me = player();
    EXPECT_TRUE(me.finished);
    EXPECT_EQ(me.lapsDone, 2);
    ASSERT_EQ(me.lapSeconds.size(), 2u);
    EXPECT_FLOAT_EQ(me.bestLapSeconds, std::min(me.lapSeconds[0], me.lapSeconds[1]));
    EXPECT_EQ(me.bestLapTime, FormatRaceTime(me.bestLapSeconds));
    EXPECT_EQ(store->getString(keys::bestTime(kScene)), me.bestLapTime);
    EXPECT_FLOAT_EQ(store->getFloat(keys::bestTimeFloat(kScene)), me.bestLapSeconds);
    // The finishing place pays by the difficulty bought, when its table entry rewards it.
    const int place = director->finishPlace();
    EXPECT_GE(place, 1);
    EXPECT_EQ(store->getInt(keys::currency), place <= 2 ? 2000 : 0) << "place " << place;

    // From complete on the figures stand: the replay moves the cars, but no clock, lap or
    // rescue counts any more, and every racer has its finish or its gap to the winner.
    EXPECT_TRUE(director->frozen());
    const float frozenAt = director->raceTime();
    std::vector<int> laps, rescues;
    for (const Ref<GameObject>& o : director->racers()) {
        laps.push_back(o->getComponent<RacerStats>()->lapsDone);
        rescues.push_back(director->driverOf(*o)->rescues());
    }
    engine->runFrames(120, kFrame);
    EXPECT_EQ(director->raceTime(), frozenAt);
    for (std::size_t i = 0; i < laps.size(); ++i) {
        const RacerStats& s = *director->racers()[i]->getComponent<RacerStats>();
        EXPECT_EQ(s.lapsDone, laps[i]) << s.racerName;
        EXPECT_EQ(director->driverOf(*director->racers()[i])->rescues(), rescues[i]) << s.racerName;
        EXPECT_TRUE(s.finished || s.gapEstimated) << s.racerName;
        if (s.finishOrder == 1) {
            EXPECT_EQ(s.gapSeconds, 0.f);
        } else {
            EXPECT_GT(s.gapSeconds, 0.f) << s.racerName;
        }
    }

    // The replay plays every racer back and hands back to the results at its end.
    ReplayRecorder& replay = *director->replayRecorder();
    EXPECT_TRUE(replay.playing());
    const float p0 = replay.progress();
    engine->runFrames(60, kFrame);
    EXPECT_GT(replay.progress(), p0);
    director->RestartReplay();
    EXPECT_EQ(screens->calls.back(), "ScreenFadeOut 0.3");
    EXPECT_LT(replay.progress(), 0.01f);
    director->ExitReplay();
    EXPECT_EQ(director->raceState(), RaceState::Complete);
    EXPECT_FALSE(replay.playing());

    const RaceSummary summary = summarizeRace(*director);
    ASSERT_EQ(summary.racers.size(), 4u);
    EXPECT_TRUE(summary.racers[0].player);
    for (const RacerSummary& r : summary.racers) EXPECT_LT(r.longestStuckSeconds, 5.f) << r.name;
    ASSERT_GE(summary.states.size(), 4u);
    EXPECT_EQ(summary.states[1].state, RaceState::Racing);
}

TEST_F(RaceTest, ThePlayerStartsMidGridOrOnTheSlotTheSceneGives) {
    struct Case {
        int slot;      // the scene's setting
        int expected;  // the player's place on the grid, 0 the pole
    };
    for (const Case c : {Case{-1, 2}, Case{0, 0}, Case{3, 3}, Case{9, 3}}) {
        SCOPED_TRACE(c.slot);
        open({RaceType::Circuit, 1, 3, [&](RaceDirector& d) { d.playerGridSlot = c.slot; }});
        // Places on the grid by distance to the line, the pole nearest.
        int ahead = 0;
        for (const Ref<GameObject>& o : director->racers())
            if (o->getComponent<RacerStats>()->raceProgress > player().raceProgress) ++ahead;
        EXPECT_EQ(ahead, c.expected);
    }
}

TEST_F(RaceTest, ADifficultyNotYetChosenIsEasyAsInTheLapRace) {
    for (int stored : {0, 7, -1}) {
        store->setInt(keys::mullevel, stored);
        open({RaceType::Circuit, 1, 3, [](RaceDirector& d) { d.aiDifficulty = 3; }});
        EXPECT_EQ(director->aiDifficulty, 1) << stored;
    }
}

TEST_F(RaceTest, ThePlayersCarIsPutBackOnTheTrackWhenLostButNotWhileWaiting) {
    open({RaceType::Circuit, 1, 3, [](RaceDirector& d) { d.autopilot = false; }});
    ASSERT_TRUE(runUntil([&] { return director->started(); }, 5.0));
    const RaceDriver& guard = *director->driverOf(*director->playerObject());
    // Standing on the grid with nothing pressed is the player's choice.
    engine->runFrames(static_cast<int>(8.0 / kFrame), kFrame);
    EXPECT_EQ(guard.rescues(), 0);
    // Thrown on its side far off the road: back on the track within a few seconds.
    Rigidbody& body = *director->playerObject()->getComponent<Rigidbody>();
    const TrackPoint p = loop().at(player().lapProgress);
    body.setPosition(p.position + p.right * (0.5f * p.width + 25.f) + Vec3(0.f, 1.f, 0.f));
    body.setRotation(lookRotation(p.forward, p.right));
    ASSERT_TRUE(runUntil([&] { return guard.rescues() == 1; }, 5.0));
    const Vec3 at = body.position();
    int node = 0;
    loop().progressOf(at, node);
    EXPECT_LT(std::abs(loop().lateralOffset(at, node)), 0.5f * p.width);
}

TEST_F(RaceTest, PauseStopsTimeAndResumes) {
    // Screens authored after the race manager still start before the racers are spawned.
    open({RaceType::Circuit, 1, 3, {}, true});
    EXPECT_EQ(screens->calls, Calls{"RefreshInRaceStandings"});
    ASSERT_TRUE(runUntil([&] { return director->started(); }, 5.0));
    engine->runFrames(30, kFrame);
    director->TogglePause();
    EXPECT_EQ(director->raceState(), RaceState::Paused);
    EXPECT_EQ(engine->time().timeScale, 0.f);
    const float t = director->raceTime();
    engine->runFrames(30, kFrame);
    EXPECT_EQ(director->raceTime(), t);
    director->TogglePause();
    EXPECT_EQ(director->raceState(), RaceState::Racing);
    EXPECT_EQ(engine->time().timeScale, 1.f);
    EXPECT_EQ(shape().back(), "UpdateUIPanels racing");
    EXPECT_EQ(screens->only("UpdateUIPanels paused").size(), 1u);
}

// Every other type, each from the grid until its end for the player.
class EachRaceType : public RaceTest, public ::testing::WithParamInterface<RaceSetup> {};

TEST_P(EachRaceType, EndsWithTheCallsTheScreensExpect) {
    const RaceSetup& setup = GetParam();
    open(setup);
    ASSERT_TRUE(runUntil([&] { return over(); }, 150.0)) << player().raceProgress;
    const bool won = director->raceState() == RaceState::Complete;
    const RacerStats& me = player();
    EXPECT_EQ(me.finished, won);
    EXPECT_EQ(me.knockedOut, !won);

    Calls expected = setup.type == RaceType::TimeTrial ? Calls{"RefreshInRaceStandings", "UpdateUIPanels racing",
                                                               "SetCountDownText GO!", "SetCountDownText "}
                                                       : kCountDown;
    if (won) {
        expected = joined(expected, kFinish);
    } else {
        const char* fail =
            setup.type == RaceType::Elimination   ? "SetFailRace ELIMINATED / You were eliminated from the race."
            : setup.type == RaceType::LapKnockout ? "SetFailRace KNOCKED OUT / You were knocked out of the race."
                                                  : "SetFailRace TIMED OUT / You ran out of time.";
        expected = joined(expected, {"UpdateUIPanels knocked out", fail});
    }
    EXPECT_EQ(shape(), expected);

    int out = 0;
    for (const RankEntry& e : director->rankBoard()->racers()) out += e.stats->knockedOut ? 1 : 0;
    switch (setup.type) {
        case RaceType::LapKnockout:
            // One racer goes at the end of the first lap, and is told about.
            EXPECT_GE(out, 1);
            EXPECT_EQ(screens->only("ShowRaceInfo").size() >= 1u, true);
            break;
        case RaceType::Elimination:
            EXPECT_GE(out, 1);
            EXPECT_FALSE(screens->only("ShowRaceInfo").empty());
            break;
        case RaceType::TimeTrial:
            EXPECT_EQ(screens->only("ShowRaceInfo Auto Drive... 5").size(), 1u);
            // The clock started at the line, not at the grid.
            EXPECT_GT(me.startRaceTime, 0.f);
            break;
        case RaceType::SpeedTrap: {
            // Two traps in the lap, each told with its speed; the board ranks by the sums.
            ASSERT_EQ(screens->only("ShowRaceInfo + ").size(), 2u);
            EXPECT_GT(me.speedRecord, 40.f);
            const auto board = director->rankBoard()->racers();
            for (std::size_t i = 1; i < board.size(); ++i)
                if (!board[i].stats->knockedOut) {
                    EXPECT_GE(board[i - 1].speedRecord, board[i].speedRecord);
                }
            break;
        }
        case RaceType::Checkpoints:
            EXPECT_EQ(me.checkpoint, 3);
            EXPECT_EQ(me.checkpointCount, 3);
            EXPECT_EQ(screens->only("ShowRaceInfo + ").size(), 1u);  // the time checkpoint's bonus
            break;
        case RaceType::Drift:
            ASSERT_NE(director->playerDrift(), nullptr);
            // The place of a drift race is the medal the points earned against the marks.
            EXPECT_EQ(me.rank, me.driftPoints >= director->goldDriftPoints     ? 1
                               : me.driftPoints >= director->silverDriftPoints ? 2
                               : me.driftPoints >= director->bronzeDriftPoints ? 3
                                                                               : 4);
            break;
        default: break;
    }
}

const RaceSetup kOtherTypes[] = {
    {RaceType::LapKnockout, 2, 3, {}}, {RaceType::TimeTrial, 1, 3, {}},   {RaceType::SpeedTrap, 1, 3, {}},
    {RaceType::Checkpoints, 1, 3, {}}, {RaceType::Elimination, 3, 3, {}}, {RaceType::Drift, 1, 3, {}},
};
INSTANTIATE_TEST_SUITE_P(RaceTest, EachRaceType, ::testing::ValuesIn(kOtherTypes),
                         [](const ::testing::TestParamInfo<RaceSetup>& p) {
                             std::string name(raceTypeName(p.param.type));
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(RaceTest, DrivingAgainstTheTrackForMoreThanAMomentIsWrongWay) {
    open({RaceType::Circuit, 1, 3, [](RaceDirector& d) { d.autopilot = false; }});
    ASSERT_TRUE(runUntil([&] { return director->started(); }, 5.0));
    Rigidbody& car = *director->playerObject()->getComponent<Rigidbody>();
    const Vec3 back = -loop().at(player().lapProgress).forward * 8.f;
    auto rollBackFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            car.setVelocity(back);
            engine->runFrame(kFrame);
        }
    };
    rollBackFor(0.5);
    EXPECT_FALSE(player().wrongWay) << "a moment is not yet wrong way";
    rollBackFor(1.0);
    EXPECT_TRUE(player().wrongWay);
    car.setVelocity(Vec3(0.f));
    engine->runFrames(5, kFrame);
    EXPECT_FALSE(player().wrongWay);
}

TEST_F(RaceTest, ALapCountsOnceThoughTheCarBacksOverTheLineAndCrossesAgain) {
    open({RaceType::Circuit, 2, 3, [](RaceDirector& d) { d.autopilot = false; }});
    ASSERT_TRUE(runUntil([&] { return director->started(); }, 5.0));
    Rigidbody& car = *director->playerObject()->getComponent<Rigidbody>();
    const float rideHeight = scenes::playerVehicles()[5].rideHeight;
    // Carried along the centre line a few metres a frame, from d0 to d1 (race metres).
    auto carry = [&](float d0, float d1) {
        const float step = d1 > d0 ? 4.f : -4.f;
        for (float d = d0; step > 0 ? d <= d1 : d >= d1; d += step) {
            const TrackPoint p = loop().at(d);
            car.setPosition(p.position + p.up * rideHeight);
            car.setRotation(lookRotation(p.forward, p.up));
            car.setVelocity(Vec3(0.f));
            engine->runFrame(kFrame);
        }
    };
    const float length = loop().length();
    carry(-8.f, length + 10.f);
    EXPECT_EQ(player().lapsDone, 1);
    EXPECT_EQ(player().lap, 2);
    EXPECT_EQ(player().checkpoint, 3);
    carry(length + 10.f, length - 30.f);  // back over the line
    carry(length - 30.f, length + 20.f);  // and over it again
    EXPECT_EQ(player().lapsDone, 1);
    EXPECT_EQ(player().checkpoint, 3);
    ASSERT_EQ(player().lapSeconds.size(), 1u);
    EXPECT_EQ(screens->only("ShowRaceInfo Final Lap!").size(), 1u);
}

TEST_F(RaceTest, TheStoredBestLapIsBeatenOnlyByAFasterLapAndAnUnusableOneGivesWay) {
    struct Case {
        float stored;  // under the scene's float key, with a text of its own beside it
        bool replaced;
    };
    for (const Case& c : {Case{1.f, false}, Case{-3.f, true}, Case{0.f, true}, Case{9999.f, true}}) {
        SCOPED_TRACE(c.stored);
        store->setFloat(keys::bestTimeFloat(kScene), c.stored);
        store->setString(keys::bestTime(kScene), "stored");
        open({RaceType::Circuit, 1, 3, {}});
        ASSERT_TRUE(runUntil([&] { return player().finished; }, 60.0));
        EXPECT_EQ(store->getString(keys::bestTime(kScene)), c.replaced ? player().bestLapTime : "stored");
        EXPECT_FLOAT_EQ(store->getFloat(keys::bestTimeFloat(kScene)), c.replaced ? player().bestLapSeconds : c.stored);
        EXPECT_EQ(screens->only("ShowRaceInfo New best time!").size(), c.replaced ? 1u : 0u);
    }
}

TEST_F(RaceTest, RunningOutOfTimeKnocksThePlayerOutAndTheRaceGoesOn) {
    open({RaceType::Checkpoints, 1, 3, [](RaceDirector& d) {
              d.startTime = 3.f;
              d.timeCheckpointBonuses.clear();
          }});
    ASSERT_TRUE(runUntil([&] { return over(); }, 20.0));
    EXPECT_EQ(director->raceState(), RaceState::KnockedOut);
    EXPECT_EQ(shape(),
              joined(kCountDown, {"UpdateUIPanels knocked out", "SetFailRace TIMED OUT / You ran out of time."}));
    // Every racer ran out: each was told about, the player last place or not.
    EXPECT_EQ(screens->only("ShowRaceInfo You timed out. 2").size(), 1u);
    EXPECT_EQ(screens->only("ShowRaceInfo").size(), 4u);
    EXPECT_EQ(director->rankBoard()->currentRacers(), 0);
    // Nothing is paid for a race not finished, and pausing the fail screen is no race to resume.
    EXPECT_EQ(store->getInt(keys::currency), 0);
    director->TogglePause();
    EXPECT_EQ(director->raceState(), RaceState::KnockedOut);
}

TEST_F(RaceTest, RaceMessagesSwitchedOffSendNoneButTheCountDownAndFinishStay) {
    open({RaceType::Checkpoints, 1, 3, [](RaceDirector& d) {
              d.raceMessages = false;
              d.startTime = 3.f;
          }});
    ASSERT_TRUE(runUntil([&] { return over(); }, 20.0));
    EXPECT_TRUE(screens->only("ShowRaceInfo").empty());
    EXPECT_EQ(screens->only("SetCountDownText").size(), 5u);
    EXPECT_EQ(screens->only("SetFailRace").size(), 1u);
}

}  // namespace
}  // namespace bl::racekit
