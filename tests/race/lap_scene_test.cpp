// The lap scene as the game builds it: the real vehicles on the real Bullet world, the real
// store, the race kit's drivers at each difficulty. Races of many seeds run on a short track
// at the game's fixed step, so each is short.

#include <gtest/gtest.h>

#include <cmath>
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
#include "platform/racekit/race_driver.h"
#include "platform/racekit/track.h"
#include "platform/racekit/track_builder.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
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
    /// A fresh engine in the lap scene (on the short track when asked), the autopilot driving
    /// if asked.
    void load(bool autopilot, bool shortTrack = false) {
        engine.reset();
        engine = std::make_unique<Engine>();
        std::vector<SceneDefinition> list = scenes::buildList();
        if (shortTrack)
            list[scene_table::kLapRace].build = [](Scene& s) {
                racekit::buildTrackObjects(s, shortOval(), racekit::TrackMaterials::standard(false));
                scenes::buildLapRace(s, shortOval());
            };
        engine->setBuildList(std::move(list));
        if (autopilot) engine->addService<Autopilot>();
        ASSERT_TRUE(engine->startScene(scene_table::kLapRace));
        frames(1);
    }
    /// A short oval: about forty seconds a lap for a bus.
    static const racekit::Track& shortOval() {
        static const racekit::Track track = [] {
            racekit::TrackDescription d;
            d.name = "ShortOval";
            d.width = 14.f;
            // Two 150 m straights joined by bends of 60 m.
            for (float z = -45.f; z < 75.f; z += 30.f) d.controlPoints.push_back({0.f, 0.f, z});
            for (int k = 0; k <= 8; ++k) {
                const float a = 3.14159265f * (1.f - static_cast<float>(k) / 8.f);
                d.controlPoints.push_back({60.f + 60.f * std::cos(a), 0.f, 75.f + 60.f * std::sin(a)});
            }
            for (float z = 45.f; z > -75.f; z -= 30.f) d.controlPoints.push_back({120.f, 0.f, z});
            for (int k = 0; k <= 8; ++k) {
                const float a = -3.14159265f * static_cast<float>(k) / 8.f;
                d.controlPoints.push_back({60.f + 60.f * std::cos(a), 0.f, -75.f + 60.f * std::sin(a)});
            }
            return racekit::Track(d);
        }();
        return track;
    }
    void frames(int n) { engine->runFrames(n, kStep); }
    void seconds(double s) { frames(static_cast<int>(s / kStep + 0.5)); }
    Scene& scene() { return engine->activeScene(); }
    LapRaceStart& race() { return *scene().findObjectOfType<LapRaceStart>(); }
    LapRaceOutcome& outcome() { return scene().system<LapRaceOutcome>(); }
    /// Makes the race a one-lap one: everyone's next crossing of the line is their third.
    void lastLapOnly() {
        store->setInt(keys::lap, 3);
        for (int i = 1; i <= 3; ++i) store->setInt(keys::npc(i), 2);
        scene().findObjectOfType<StartRace>()->lapsdone = 2;
    }
    /// Runs until the race is decided (or the limit); returns the winner's name.
    std::string raceToTheEnd(double limit = 400.0) {
        for (int f = 0; f < static_cast<int>(limit / kStep) && !outcome().decided(); ++f) frames(1);
        return outcome().winnerName();
    }

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<SaveStore> store;
    std::unique_ptr<Engine> engine;
};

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
    load(false, true);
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

// The difficulty races run on the game's own oval, the last lap only, so each is short.
TEST_F(LapSceneTest, TheAutopilotWinsMostEasyRaces) {
    int wins = 0;
    const int seeds = 3;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        openStore();
        store->setInt(keys::mullevel, 1);
        Random::seed(static_cast<std::uint64_t>(seed));
        load(true);
        lastLapOnly();
        const std::string winner = raceToTheEnd();
        EXPECT_FALSE(winner.empty());
        wins += winner == "player";
    }
    EXPECT_GT(wins, seeds / 2);
}

TEST_F(LapSceneTest, HardOpponentsBeatAPlayerAtHalfThrottle) {
    store->setInt(keys::mullevel, 3);
    Random::seed(1);
    load(true);
    lastLapOnly();
    race().playerVehicle()->gameObject().getComponent<racekit::RaceDriver>()->skill.throttleLimit = 0.5f;
    EXPECT_EQ(raceToTheEnd().substr(0, 3), "NPC");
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
