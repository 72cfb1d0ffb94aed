// Whole races on the real physics with the real race screen: every race type from the grid to
// its end, the autopilot at the player's wheel and three opponents on a short loop of the
// test's own, checking which screen the player sees, in order, and that each is laid out on
// every screen shape.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/replay_recorder.h"
#include "platform/racekit/track.h"
#include "platform/render/gl/ad_overlay.h"
#include "platform/store/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "race/race_ui.h"
#include "run/player_handler.h"
#include "scenes/build_list.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_screen.h"
#include "tests/support/layout_check.h"
#include "tests/support/screen_check.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_loop.h"
#include "tests/support/text_fit.h"

namespace bl::testing {
namespace {

using racekit::RaceDirector;
using racekit::RaceState;
using racekit::RaceType;

constexpr double kFrame = 1.0 / 60.0;

/// A flat loop of about 420 m: two 100 m straights and two half circles of 35 m.
racekit::TrackDescription shortLoop() {
    return testLoop({.name = "Screen test loop",
                     .straight = 100.f,
                     .radius = 35.f,
                     .straightSteps = 6,
                     .arcSteps = 6,
                     .checkpoints = {105.f, 210.f, 320.f},
                     .speedTraps = {80.f, 290.f},
                     .timeCheckpoints = {210.f}});
}

const racekit::Track& loop() {
    static const racekit::Track track(shortLoop());
    return track;
}

class RaceScreensInARace : public ::testing::Test {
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

    void open(RaceType type, bool autoReplay = false, std::function<void(RaceDirector&)> tune = {}) {
        tune_ = std::move(tune);
        engine = std::make_unique<Engine>();
        engine->setBuildList({{"Startup", {}}, {"MainMenu", {}}, {"ScreenRace", [this, type, autoReplay](Scene& s) {
                                                                      build(s, type, autoReplay);
                                                                  }}});
        ASSERT_TRUE(engine->startScene(2));
        engine->runFrame(kFrame);
        ASSERT_EQ(director->racers().size(), 4u);
        seen.clear();
    }

    void build(Scene& s, RaceType type, bool autoReplay) {
        ui = &scenes::buildRaceScreen(s);
        s.createObject("Ground").addComponent<PlaneCollider>();
        director = s.createObject("RaceManager").addComponentWith<RaceDirector>([&](RaceDirector& d) {
            const scenes::PlayerVehicleInfo& car = scenes::playerVehicles()[5];
            d.raceType = type;
            d.totalLaps = 1;
            d.opponentCount = 3;
            d.aiDifficulty = 1;
            d.track = &loop();
            d.player = {car.templateName, "You", car.rideHeight};
            for (const char* name : {"Ann", "Ben", "Cid"})
                d.opponents.push_back({car.templateName, name, car.rideHeight});
            d.autopilot = true;
            d.autoReplay = autoReplay;
            d.startTime = 60.f;
            d.eliminationInterval = 10.f;
            d.onRacerSpawned = [](GameObject& racer, bool) {
                if (auto* run = racer.getComponent<Quelm_PlayerHandler>()) racer.scene().destroy(*run);
            };
            if (tune_) tune_(d);
        });
    }

    /// The race state's panel the player sees now.
    std::string screen() const {
        auto on = [](const Ref<GameObject>& p) { return p && p->activeInHierarchy(); };
        std::string s;
        auto add = [&](const char* name) { s += s.empty() ? name : std::string("+") + name; };
        if (on(ui->startingGridPanel)) add("grid");
        if (on(ui->racePanel)) add("race");
        if (on(ui->pausePanel)) add("pause");
        if (on(ui->failRacePanel)) add("fail");
        const Ref<GameObject>* complete[] = {&ui->raceCompletePanel1, &ui->raceCompletePanel2, &ui->raceCompletePanel3,
                                             &ui->raceCompletePanel4, &ui->raceCompletePanel5, &ui->raceCompletePanel6,
                                             &ui->raceCompletePanel7};
        for (int i = 0; i < 7; ++i)
            if (on(*complete[i])) add(("complete" + std::to_string(i + 1)).c_str());
        if (on(ui->replayPanel)) add("replay");
        return s;
    }
    /// Runs until the condition holds, noting each new screen; false on time out.
    template <class F>
    bool runUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            note();
            if (done()) return true;
            engine->runFrame(kFrame);
        }
        note();
        return done();
    }
    /// Each new screen is checked on every shape as it comes.
    void note() {
        const std::string s = screen();
        if (seen.empty() || seen.back() != s) {
            seen.push_back(s);
            expectLaidOut();
        }
    }
    /// On a 16:9 screen, a 20:9 phone and a 4:3 tablet: no two widgets in sight overlap, none
    /// leaves the screen, each button in sight takes the tap at its own centre, and every text
    /// fits its box.
    void expectLaidOut() {
        for (const Vec2 size : {Vec2{1280.f, 720.f}, Vec2{1600.f, 720.f}, Vec2{1024.f, 768.f}}) {
            SCOPED_TRACE(screen() + " at " + std::to_string(static_cast<int>(size.x)) + "x" +
                         std::to_string(static_cast<int>(size.y)));
            EXPECT_EQ(checkLayout(engine->activeScene(), size).faults, std::vector<std::string>{});
            EXPECT_EQ(checkScreen(engine->activeScene(), size).faults, std::vector<std::string>{});
            EXPECT_EQ(textsThatDoNotFit(engine->activeScene(), size), std::vector<std::string>{});
            // Nothing in sight under the banner the race keeps at the top left.
            const UiRect banner = gl::bannerRect(BannerSlot{}, size);
            for (const char* name : {"PositionLap", "InRaceStandings", "Times", "Pause", "StartingGridPanel/Title"}) {
                const GameObject* o = engine->activeScene().find(name);
                if (!o || !o->activeInHierarchy()) continue;
                const float scale = o->getComponentInParent<Canvas>()->scaleFactor(size);
                const UiRect r = canvasRectOf(*o, size);
                EXPECT_TRUE(r.min.x >= banner.max.x / scale || r.max.y <= banner.min.y / scale)
                    << name << " is under the top-left banner";
            }
        }
    }
    bool over() const {
        const RaceState s = director->raceState();
        return s == RaceState::Complete || s == RaceState::KnockedOut || s == RaceState::Replay;
    }
    bool press(std::string_view button) { return engine->activeScene().system<UiSystem>().press(button); }
    /// Every button in sight takes a tap at its centre: nothing lies over it.
    void expectTappable(std::size_t atLeast) {
        const ScreenCheck check = checkScreen(engine->activeScene());
        EXPECT_EQ(check.faults, std::vector<std::string>{}) << screen();
        EXPECT_GE(check.checked.size(), atLeast) << screen();
        expectLaidOut();
    }

    TempDir dir;
    std::unique_ptr<SaveStore> store;
    std::unique_ptr<Engine> engine;
    RaceUI* ui = nullptr;
    RaceDirector* director = nullptr;
    std::vector<std::string> seen;
    std::function<void(RaceDirector&)> tune_;
};

using Screens = std::vector<std::string>;

TEST_F(RaceScreensInARace, EveryRaceTypeShowsItsScreensInOrder) {
    for (RaceType type : {RaceType::Circuit, RaceType::LapKnockout, RaceType::TimeTrial, RaceType::SpeedTrap,
                          RaceType::Checkpoints, RaceType::Elimination, RaceType::Drift}) {
        SCOPED_TRACE(std::string(racekit::raceTypeName(type)));
        open(type);
        ASSERT_TRUE(runUntil([&] { return over(); }, 120.0)) << director->playerStats()->raceProgress;
        engine->runFrame(kFrame);
        note();
        // The grid screen comes after the cars have stood a moment, and the race starts from it.
        const std::string end = director->raceState() == RaceState::Complete ? "complete1" : "fail";
        EXPECT_EQ(seen, (Screens{"race", "grid", "race", end}));
        if (end == "fail") {
            EXPECT_FALSE(ui->failTitle->text.empty());
            continue;
        }
        // The finish text first, alone on the race panel, then the results.
        const racekit::RacerStats& me = *director->playerStats();
        if (type == RaceType::Drift) {
            EXPECT_TRUE(ui->driftResultsPanel->activeInHierarchy());
            EXPECT_EQ(ui->driftResults.driftRaceTime->text, "Time : " + me.totalTime);
        } else {
            EXPECT_TRUE(ui->raceResultsPanel->activeInHierarchy());
            const RacerInfoUI& row = ui->raceResults[static_cast<std::size_t>(me.rank - 1)];
            EXPECT_EQ(row.totalTime->text, me.totalTime);
            EXPECT_EQ(row.position->text, std::to_string(me.rank));
        }
    }
}

TEST_F(RaceScreensInARace, AScriptedPlayerPausesResumesWatchesTheReplayAndRestarts) {
    store->setInt(keys::selectedPlayerCarIndex, 3);
    store->setInt(keys::currency, 1500);
    open(RaceType::Circuit, true);
    ASSERT_TRUE(runUntil([&] { return director->started(); }, 15.0));
    EXPECT_TRUE(press("Pause"));
    EXPECT_EQ(director->raceState(), RaceState::Paused);
    EXPECT_EQ(screen(), "pause");
    expectTappable(3);
    EXPECT_TRUE(press("Resume"));
    expectTappable(1);
    EXPECT_EQ(screen(), "race");
    // Three seconds after the finish the race manager goes to the results and on into the
    // replay by itself, in one step.
    ASSERT_TRUE(runUntil([&] { return director->raceState() == RaceState::Replay; }, 120.0));
    EXPECT_EQ(seen.back(), "replay");
    EXPECT_EQ(seen[seen.size() - 2], "race") << "the finish text alone on the race panel";
    EXPECT_EQ(ui->racingUI.finishedText->text, "RACE COMPLETED");
    ASSERT_TRUE(runUntil([&] { return ui->progressBar->fillAmount() > 0.1f; }, 30.0));
    expectTappable(2);

    // A completion panel left showing stays; only the vehicle's own one is switched on.
    ui->raceCompletePanel2->setActive(true);
    EXPECT_TRUE(press("ExitReplay"));
    EXPECT_EQ(screen(), "complete2+complete4");
    EXPECT_TRUE(ui->raceResultsPanel->activeInHierarchy()) << "the results sit in vehicle 4's panel";
    ui->raceCompletePanel2->setActive(false);
    expectTappable(3);
    EXPECT_TRUE(press("Restart"));
    EXPECT_EQ(store->getInt(keys::currency), 1500 + director->rewardPaid() - 1000);
    const Ref<RaceUI> before(ui);
    engine->runFrames(70, kFrame);
    EXPECT_FALSE(before) << "the race loads again after the fade";
    EXPECT_EQ(engine->activeSceneName(), "ScreenRace");
}

TEST_F(RaceScreensInARace, AStoredVehicleOutsideTheSevenEndsOnTheFirstPanel) {
    // The race falls back to vehicle 1's set-up; its panel is the way on from the finish.
    store->setInt(keys::selectedPlayerCarIndex, 9);
    open(RaceType::Circuit);
    ASSERT_TRUE(runUntil([&] { return over(); }, 120.0));
    engine->runFrame(kFrame);
    EXPECT_EQ(screen(), "complete1");
    expectTappable(3);
}

TEST_F(RaceScreensInARace, RunningOutOfTimeShowsTheFailScreenWithItsWayOn) {
    open(RaceType::TimeTrial, false, [](RaceDirector& d) { d.startTime = 4.f; });
    ASSERT_TRUE(runUntil([&] { return over(); }, 60.0));
    engine->runFrame(kFrame);
    EXPECT_EQ(seen.back(), "fail");
    EXPECT_EQ(ui->failTitle->text, "TIMED OUT");
    EXPECT_EQ(ui->failReason->text, "You ran out of time.");
    expectTappable(2);
}

}  // namespace
}  // namespace bl::testing
