// The lap scene as the game builds it: the real vehicles on the real Bullet world, the real
// store, the drivers at each difficulty. Races of many seeds run on a small circuit at the
// game's fixed step, so each is short.

#include <gtest/gtest.h>

#include <memory>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/lap_driver.h"
#include "race/lap_outcome.h"
#include "race/lap_pause.h"
#include "race/lap_race.h"
#include "race/lap_start.h"
#include "race/lap_timer.h"
#include "scenes/build_list.h"
#include "scenes/lap_scene.h"
#include "tests/support/temp_dir.h"

namespace bl::testing {
namespace {

/// One physics step a frame.
constexpr double kStep = 0.02;

class LapSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log::setEcho(false);
        scenes::registerTemplates();
        openStore();
    }
    void TearDown() override {
        engine.reset();
        SaveStore::setActive(nullptr);
    }
    void openStore() {
        SaveStore::setActive(nullptr);
        store.reset();
        dir = std::make_unique<TempDir>();
        store = SaveStore::open(*dir / "save.db");
        SaveStore::setActive(store.get());
    }
    /// A fresh engine in the lap scene (on the given circuit), the autopilot driving if asked.
    void load(bool autopilot, const scenes::LapCircuit* circuit = nullptr) {
        engine.reset();
        engine = std::make_unique<Engine>();
        std::vector<SceneDefinition> list = scenes::buildList();
        if (circuit) {
            const scenes::LapCircuit c = *circuit;
            list[scene_table::kLapRace].build = [c](Scene& s) { scenes::buildLapRace(s, c); };
        }
        engine->setBuildList(std::move(list));
        if (autopilot) engine->addService<Autopilot>();
        ASSERT_TRUE(engine->startScene(scene_table::kLapRace));
        frames(1);
    }
    void frames(int n) { engine->runFrames(n, kStep); }
    void seconds(double s) { frames(static_cast<int>(s / kStep + 0.5)); }
    Scene& scene() { return engine->activeScene(); }
    LapRaceStart& race() { return *scene().findObjectOfType<LapRaceStart>(); }
    LapRaceOutcome& outcome() { return scene().system<LapRaceOutcome>(); }
    /// Runs until the race is decided (or the limit); returns the winner's name.
    std::string raceToTheEnd(double limit = 400.0) {
        for (int f = 0; f < static_cast<int>(limit / kStep) && !outcome().decided(); ++f) frames(1);
        return outcome().winnerName();
    }

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<SaveStore> store;
    std::unique_ptr<Engine> engine;
};

/// A short circuit: about 40 seconds a lap for a bus.
const scenes::LapCircuit kShortCircuit{40.f, 100.f, 14.f, 30.f};

TEST_F(LapSceneTest, TheChosenVehicleRacesThreeOpponentsOfItsKind) {
    store->setInt(keys::selectedPlayerCarIndex, 3);
    load(false);
    EXPECT_EQ(engine->activeSceneName(), "LapRace");
    const StartRace& start = *scene().findObjectOfType<StartRace>();
    for (int i = 0; i < StartRace::kVehicles; ++i)
        EXPECT_EQ(start.Player[static_cast<std::size_t>(i)]->activeSelf(), i == 3) << i;
    EXPECT_EQ(start.Player[3]->name(), "PlayerCar4(Clone)") << "the garage's keys reach it";
    EXPECT_TRUE(start.CamerasMain[3]->activeInHierarchy());
    EXPECT_FALSE(start.Camerasfin[3]->activeInHierarchy());

    for (const char* tag : {"NPC01", "NPC02", "NPC03"}) {
        SCOPED_TRACE(tag);
        GameObject* opponent = scene().findWithTag(tag);
        ASSERT_NE(opponent, nullptr);
        EXPECT_EQ(opponent->getComponent<VehicleController>()->maximumSpeed,
                  start.Player[3]->getComponent<VehicleController>()->maximumSpeed);
        int tagged = 0, player = 0;
        for (Collider* c : opponent->getComponentsInChildren<Collider>(true)) {
            tagged += c->gameObject().compareTag(tag);
            player += c->gameObject().compareTag("Hi");
        }
        EXPECT_EQ(tagged, 1) << "one crossing, one count";
        EXPECT_EQ(player, 0);
    }
}

TEST_F(LapSceneTest, AStoredVehicleOutsideTheSevenRacesTheFirst) {
    store->setInt(keys::selectedPlayerCarIndex, 12);
    LogCapture log;
    load(false);
    EXPECT_EQ(race().chosen(), 0);
    EXPECT_TRUE(race().playerVehicle()->gameObject().activeSelf());
    EXPECT_TRUE(log.contains("Stored vehicle 12 is not one of", LogLevel::Warning));
}

TEST_F(LapSceneTest, ABusDrivenOverTheLineCountsOneLapForAllItsParts) {
    load(false, &kShortCircuit);
    seconds(6.5);  // past "GO!"
    VehicleController* bus = race().playerVehicle();
    Rigidbody* body = bus->rigidbody();
    const StartRace& start = *scene().findObjectOfType<StartRace>();
    // Behind the line, rolling over it at 50 km/h: the body and the roof both enter.
    const Vec3 line = start.gameObject().transform().position();
    const Vec3 at{line.x - 3.5f, bus->transform().position().y, line.z - 15.f};
    bus->transform().setPosition(at);
    body->setPosition(at);
    body->setVelocity({0.f, 0.f, 14.f});
    LogCapture log;
    seconds(2.5);
    ASSERT_TRUE(log.contains("here i am"));
    std::size_t entries = 0;
    for (const LogLine& l : log.lines()) entries += l.text == "here i am";
    EXPECT_GE(entries, 2u) << "the fixture should show several parts entering";
    EXPECT_EQ(store->getInt(keys::lap), 2);
    EXPECT_EQ(start.lapsdone, 1);
}

TEST_F(LapSceneTest, TheAutopilotWinsMostEasyRaces) {
    int wins = 0;
    const int seeds = 4;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        openStore();
        store->setInt(keys::mullevel, 1);
        Random::seed(static_cast<std::uint64_t>(seed));
        load(true, &kShortCircuit);
        const std::string winner = raceToTheEnd();
        wins += winner == "player";
        int rescues = 0;
        for (LapDriver* d : scene().findObjectsOfType<LapDriver>()) rescues += d->rescues();
        EXPECT_EQ(rescues, 0) << "nobody got stuck";
        EXPECT_FALSE(winner.empty());
    }
    EXPECT_GT(wins, seeds / 2);
}

TEST_F(LapSceneTest, HardOpponentsBeatAPlayerAtHalfThrottle) {
    for (int seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE(seed);
        openStore();
        store->setInt(keys::mullevel, 3);
        Random::seed(static_cast<std::uint64_t>(seed));
        load(true, &kShortCircuit);
        race().playerVehicle()->gameObject().getComponent<LapDriver>()->pace.throttleLimit = 0.5f;
        EXPECT_EQ(raceToTheEnd().substr(0, 3), "NPC");
    }
}

TEST_F(LapSceneTest, ThePauseButtonStopsTimeAndTheWayBackOpensTheGarage) {
    load(false);
    seconds(7.0);
    UiSystem& ui = scene().system<UiSystem>();
    ASSERT_TRUE(ui.press("Pause"));
    const double clock = LapTimeManager::seconds();
    seconds(2.0);
    EXPECT_EQ(engine->time().timeScale, 0.f);
    EXPECT_EQ(LapTimeManager::seconds(), clock);
    ASSERT_TRUE(ui.press("Resume"));
    seconds(1.0);
    EXPECT_GT(LapTimeManager::seconds(), clock);
    ASSERT_TRUE(ui.press("Pause"));
    ASSERT_TRUE(ui.press("PauseGarage"));
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), scene_table::kStartup);
    EXPECT_EQ(engine->time().timeScale, 1.f);
    seconds(3.1);
    EXPECT_EQ(engine->activeSceneIndex(), scene_table::kMainMenu);
}

}  // namespace
}  // namespace bl::testing
