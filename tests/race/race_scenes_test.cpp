// The race scenes of the build list: each switches on the set-up of the stored vehicle, spawns
// the grid on its circuit and gets going; one is raced to its end by the autopilot.

#include "scenes/race_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/racekit/race_autopilot.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/store/save_store.h"
#include "run/player_handler.h"
#include "scenes/build_list.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class RaceScenes : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        scenes::registerTemplates();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        engine.setBuildList(scenes::buildList());
    }
    void TearDown() override { SaveStore::setActive(nullptr); }

    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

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
    engine.runFrames(static_cast<int>(15.0 / kFrame), kFrame);
    EXPECT_TRUE(race->started());
    EXPECT_EQ(race->raceState(), racekit::RaceState::Racing);
    for (std::size_t i = 1; i < onGrid.size(); ++i)
        EXPECT_GT(race->racers()[i]->getComponent<racekit::RacerStats>()->raceProgress, onGrid[i] + 10.f) << i;
}

INSTANTIATE_TEST_SUITE_P(RaceScenes, EachRaceScene, ::testing::ValuesIn(scenes::kRaceScenes),
                         [](const ::testing::TestParamInfo<scenes::RaceSceneInfo>& p) {
                             return std::string(scene_table::nameOf(p.param.index));
                         });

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
        // The first three places are rewarded; the easy difficulty pays 1000.
        EXPECT_EQ(store->getInt(keys::currency), race->finishPlace() <= 3 ? 1000 : 0);
    }
}

}  // namespace
}  // namespace bl
