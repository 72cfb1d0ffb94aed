// The race scenes of the build list: each switches on the set-up of the stored vehicle, spawns
// the grid on its circuit and gets going; one is raced to its end by the autopilot.

#include "scenes/race_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/race_autopilot.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/racer_stats.h"
#include "platform/store/save_store.h"
#include "platform/traffic/touch_driving.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/race_ui.h"
#include "run/player_handler.h"
#include "scenes/build_list.h"
#include "tests/support/game_test.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

// Loads race scenes from the real build list into an engine stepped by hand at 60 frames a second,
// and checks them over simulated time. The fixture opens a fresh store, makes it the active one
// and hands the engine the build list. Each test then writes the stored choices it depends on,
// starts a scene, and runs one frame before it looks up the race director and the racers. One
// parameterised test covers the entries of kRaceScenes; two more follow a single race to its end
// and try the touch pads on several screen shapes.
constexpr double kFrame = 1.0 / 60.0;

class RaceScenes : public testing::GameTest {};

class EachRaceScene : public RaceScenes, public ::testing::WithParamInterface<scenes::RaceSceneInfo> {};

TEST_P(EachRaceScene, RacesTheStoredVehicleOnItsCircuit) {
    const scenes::RaceSceneInfo& info = GetParam();
    store->setInt(keys::selectedPlayerCarIndex, 6);
    ASSERT_TRUE(engine.inBuildList(info.index));
    ASSERT_TRUE(engine.startScene(info.index));
    engine.runFrame(kFrame);
    Scene& scene = engine.activeScene();
    // One race manager runs: the seventh set-up's, with the seventh vehicle.
    ASSERT_EQ(scene.findObjectsOfType<racekit::RaceDirector>().size(), 1u);
    racekit::RaceDirector* race = racekit::RaceDirector::instance();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->gameObject().name(), "RaceManager7");
    EXPECT_EQ(race->raceType, info.type);
    ASSERT_EQ(race->racers().size(), static_cast<std::size_t>(1 + info.opponents));
    // Only the player's car answers to the player's tag, and no car keeps the run's handler.
    EXPECT_EQ(scene.findGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(scene.findWithTag("Player"), race->playerObject());
    EXPECT_EQ(race->playerStats()->vehicleName, "PlayerCar7");
    for (const Ref<GameObject>& racer : race->racers()) EXPECT_EQ(racer->getComponent<Quelm_PlayerHandler>(), nullptr);

    // Nobody drives the player's car here; the opponents get away from the grid.
    std::vector<float> onGrid;
    for (const Ref<GameObject>& racer : race->racers())
        onGrid.push_back(racer->getComponent<racekit::RacerStats>()->raceProgress);
    // The player's car stands mid-grid: the cars behind it steer round it.
    engine.runFrames(static_cast<int>(20.0 / kFrame), kFrame);
    EXPECT_TRUE(race->started());
    EXPECT_EQ(race->raceState(), racekit::RaceState::Racing);
    for (std::size_t i = 1; i < onGrid.size(); ++i)
        EXPECT_GT(race->racers()[i]->getComponent<racekit::RacerStats>()->raceProgress, onGrid[i] + 10.f) << i;
}

INSTANTIATE_TEST_SUITE_P(RaceScenes, EachRaceScene,
                         ::testing::ValuesIn(scenes::raceScenes().begin(), scenes::raceScenes().end()),
                         [](const ::testing::TestParamInfo<scenes::RaceSceneInfo>& p) {
                             return std::string(scene_table::nameOf(p.param.index));
                         });

// The circuit table is what the build list and the level page loop over: each race a scene of
// its own with a builder, each level slot from 1 up selling one race, no two races alike.
TEST(CircuitTable, EveryRaceIsAScenePlaceAndLevelOfItsOwn) {
    const auto races = scenes::raceScenes();
    ASSERT_GE(races.size(), 15u);
    const std::vector<SceneDefinition> list = scenes::buildList();
    std::vector<int> levels;
    std::set<racekit::RaceType> types;
    for (std::size_t i = 0; i < races.size(); ++i) {
        const scenes::RaceSceneInfo& a = races[i];
        SCOPED_TRACE(std::string(scene_table::nameOf(a.index)));
        ASSERT_GE(a.index, 0);
        ASSERT_LT(a.index, static_cast<int>(list.size()));
        EXPECT_FALSE(list[static_cast<std::size_t>(a.index)].reserved);
        EXPECT_TRUE(list[static_cast<std::size_t>(a.index)].build);
        EXPECT_EQ(scenes::raceSceneAt(a.index), &a);
        EXPECT_EQ(scenes::raceAtLevel(a.level), &a);
        EXPECT_GE(a.laps, 1);
        levels.push_back(a.level);
        types.insert(a.type);
        for (std::size_t j = i + 1; j < races.size(); ++j) {
            const scenes::RaceSceneInfo& b = races[j];
            EXPECT_NE(a.index, b.index);
            EXPECT_FALSE(a.circuit == b.circuit && a.reverse == b.reverse && a.type == b.type && a.night == b.night &&
                         a.laps == b.laps)
                << "the same race as " << scene_table::nameOf(b.index);
        }
    }
    std::sort(levels.begin(), levels.end());
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], static_cast<int>(i) + 1) << "no gaps";
    EXPECT_EQ(types.size(), 7u) << "every race type can be found on the level page";
}

// Reversed, a circuit keeps its start line and its loop, and is driven the other way: the lap
// starts heading back along what was the end of the forward lap, and the checkpoints are
// measured from the line the other way.
TEST(CircuitTable, AReversedCircuitIsTheSameLoopTheOtherWayRound) {
    for (int c = 0; c < scenes::circuitCount(); ++c) {
        const auto circuit = static_cast<scenes::Circuit>(c);
        SCOPED_TRACE(scenes::circuitName(circuit));
        const racekit::Track& forward = scenes::circuitTrack(circuit, false);
        const racekit::Track& reverse = scenes::circuitTrack(circuit, true);
        EXPECT_NEAR(reverse.length(), forward.length(), 0.02f * forward.length());
        EXPECT_LT(glm::distance(reverse.at(0.f).position, forward.at(0.f).position), 1.f);
        EXPECT_LT(glm::dot(reverse.at(0.f).forward, forward.at(0.f).forward), -0.9f);
        const racekit::TrackPoint ahead = reverse.at(100.f);
        EXPECT_LT(glm::distance(ahead.position, forward.at(forward.length() - 100.f).position), 6.f);
        const auto& d = reverse.description();
        const auto& f = forward.description();
        ASSERT_EQ(d.checkpoints.size(), f.checkpoints.size());
        EXPECT_TRUE(std::is_sorted(d.checkpoints.begin(), d.checkpoints.end()));
        for (float x : d.checkpoints) EXPECT_TRUE(x > 0.f && x < reverse.length()) << x;
        EXPECT_NEAR(d.checkpoints.front(), forward.length() - f.checkpoints.back(), 1.f);
    }
}

// The garage leaves its banners up; when the race manager starts, a circuit race hides every
// banner but the small top-left one and shows that one, so nothing covers the steering.
TEST_F(RaceScenes, ACircuitRaceKeepsOnlyTheTopLeftBannerFromItsStart) {
    auto* ads = &Adverts::install<RecordingAdService>(engine);
    ads->showSmartBanner();
    ads->showLargeBannerBottomLeft();
    ads->clear();
    ASSERT_TRUE(engine.startScene(scene_table::kOvalCircuit));
    engine.runFrame(kFrame);
    const std::vector<std::string> expected = {"hide banner, bottom left",     "hide large banner, bottom left",
                                               "hide banner, bottom right",    "hide large banner, bottom right",
                                               "hide large banner, top left",  "hide banner, top right",
                                               "hide large banner, top right", "hide smart banner",
                                               "show banner, top left"};
    EXPECT_EQ(ads->described(), expected);
    EXPECT_FALSE(ads->bannerShown({BannerSize::Smart, BannerCorner::TopLeft}));
    EXPECT_FALSE(ads->bannerShown({BannerSize::Large, BannerCorner::BottomLeft}));
    EXPECT_TRUE(ads->bannerShown({BannerSize::Standard, BannerCorner::TopLeft}));
}

TEST_F(RaceScenes, TheAutopilotFinishesARaceSceneAndItsBestLapIsStored) {
    engine.addService<racekit::RaceAutopilot>();
    store->setInt(keys::mullevel, 1);
    ASSERT_TRUE(engine.startScene(scene_table::kHairpinKnockout));
    engine.runFrame(kFrame);
    racekit::RaceDirector* race = racekit::RaceDirector::instance();
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->autopilot);
    auto underWay = [&] {
        return race->raceState() == racekit::RaceState::StartingGrid || race->raceState() == racekit::RaceState::Racing;
    };
    for (int i = 0; i < static_cast<int>(400.0 / kFrame) && underWay(); ++i) engine.runFrame(kFrame);
    const racekit::RaceState end = race->raceState();
    ASSERT_TRUE(end == racekit::RaceState::Complete || end == racekit::RaceState::Replay ||
                end == racekit::RaceState::KnockedOut);
    const std::string name(scene_table::nameOf(scene_table::kHairpinKnockout));
    EXPECT_EQ(store->getString(keys::bestTime(name)), racekit::FormatRaceTime(race->playerStats()->bestLapSeconds));
    if (end != racekit::RaceState::KnockedOut) {
        EXPECT_EQ(race->playerStats()->lapsDone, 3);
        // The first three places are rewarded; the easy difficulty pays 1000, and RACE COMPLETE
        // says so.
        const bool paid = race->finishPlace() <= 3;
        EXPECT_EQ(store->getInt(keys::currency), paid ? 1000 : 0);
        if (end == racekit::RaceState::Complete || end == racekit::RaceState::Replay) {
            EXPECT_EQ(RaceUI::instance()->rewardTexts.rewardCurrency->text,
                      paid ? "You won : $1,000" : "No reward for this place");
        }
    }
}

// The autopilot is the tool the drift marks are balanced with: it drifts the bends, cleanly
// enough to earn a medal on each drift circuit without being put back on the track.
TEST_F(RaceScenes, TheAutopilotDriftsToAMedalInEachDriftRace) {
    engine.addService<racekit::RaceAutopilot>();
    for (const int scene : {scene_table::kOvalDrift, scene_table::kHairpinDrift}) {
        SCOPED_TRACE(scene_table::nameOf(scene));
        Random::seed(2);
        ASSERT_TRUE(engine.startScene(scene));
        engine.runFrame(kFrame);
        racekit::RaceDirector* race = racekit::RaceDirector::instance();
        ASSERT_NE(race, nullptr);
        for (int i = 0; i < static_cast<int>(300.0 / kFrame) && race->raceState() != racekit::RaceState::Complete &&
                        race->raceState() != racekit::RaceState::Replay;
             ++i)
            engine.runFrame(kFrame);
        ASSERT_TRUE(race->raceState() == racekit::RaceState::Complete ||
                    race->raceState() == racekit::RaceState::Replay);
        const racekit::DriftScorer* drift = race->playerDrift();
        ASSERT_NE(drift, nullptr);
        EXPECT_GE(drift->totalDriftPoints, race->bronzeDriftPoints);
        EXPECT_LE(race->finishPlace(), 3);
        EXPECT_GE(drift->successfulDrifts(), 3);
        EXPECT_EQ(race->playerObject()->getComponent<racekit::RaceDriver>()->rescues(), 0);
    }
}

// The drift race by touch: a handbrake pad the thumb can hold, clear of every other pad on a
// 16:9 screen, a 20:9 phone and a 4:3 tablet.
TEST_F(RaceScenes, TheDriftRaceHasAHandbrakePadClearOfTheOtherPadsOnEveryScreenShape) {
    engine.service<Input>();
    engine.addService<PlayerDriving>();
    ASSERT_TRUE(engine.startScene(scene_table::kHairpinDrift));
    engine.runFrame(kFrame);
    Scene& scene = engine.activeScene();
    // The order matters: the handbrake is pads[5] in the second half of the test.
    const char* names[] = {"SteerLeft", "SteerRight", "Gas", "Brake", "Nos", "Handbrake", "Pause"};
    std::vector<GameObject*> pads;
    for (const char* name : names) {
        GameObject* pad = scene.find(name);
        ASSERT_TRUE(pad && pad->activeInHierarchy()) << name;
        pads.push_back(pad);
    }
    UiSystem& ui = scene.system<UiSystem>();
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(1600, 720), Vec2(1024, 768)}) {
        SCOPED_TRACE(screen.x);
        // The rectangles are in canvas units, not pixels, so the bounds are the canvas size worked
        // out for this screen shape.
        const Vec2 canvas = pads[0]->getComponentInParent<Canvas>()->sizeFor(screen);
        for (std::size_t i = 0; i < pads.size(); ++i) {
            const UiRect a = canvasRectOf(*pads[i], screen);
            EXPECT_TRUE(a.min.x >= 0.f && a.min.y >= 0.f && a.max.x <= canvas.x && a.max.y <= canvas.y)
                << names[i] << " leaves the screen";
            // A tap at the pad's centre must reach that pad, which also catches something other
            // than a pad lying on top of it.
            EXPECT_EQ(ui.tapTarget(ui.drawnCentre(*pads[i], screen), screen), pads[i]) << names[i] << " is covered";
            for (std::size_t j = i + 1; j < pads.size(); ++j) {
                const UiRect b = canvasRectOf(*pads[j], screen);
                // Two rectangles are apart when one ends before the other begins on either axis.
                // Touching edges pass: a right edge at 100 and a left edge at 100 do not overlap.
                const bool apart = a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
                EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
            }
        }
    }

    // Held, it holds the handbrake of the player's car; let go, it lets go.
    racekit::RaceDirector* race = racekit::RaceDirector::instance();
    ASSERT_NE(race, nullptr);
    VehicleController* car = race->playerObject()->getComponent<VehicleController>();
    ASSERT_NE(car, nullptr);
    // The handbrake is tried only once the car can be controlled. The wait ends after 20 seconds
    // at the latest, and the ASSERT on canControl below then reports it.
    for (int i = 0; i < static_cast<int>(20.0 / kFrame) && !car->canControl; ++i) engine.runFrame(kFrame);
    const Vec2 screen(1280, 720);
    ui.pointerDown(0, ui.drawnCentre(*pads[5], screen), screen);
    // A few frames let the press travel from the pad to the input the car applies; the release
    // gets the same.
    engine.runFrames(3, kFrame);
    ASSERT_TRUE(car->canControl);
    EXPECT_TRUE(car->appliedInput().handbrake);
    ui.pointerUp(0, ui.drawnCentre(*pads[5], screen), screen);
    engine.runFrames(3, kFrame);
    EXPECT_FALSE(car->appliedInput().handbrake);
}

}  // namespace
}  // namespace bl
