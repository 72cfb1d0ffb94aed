#pragma once
// The lap scene as the game builds it, for its tests: the real vehicles on the real Bullet world,
// the real store in a temporary folder, the race kit's drivers; a short track of the tests' own
// for races that need not be on the oval.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/ads/recording_ad_service.h"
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
#include "race/lap_race.h"
#include "race/lap_start.h"
#include "race/lap_timer.h"
#include "scenes/build_list.h"
#include "scenes/lap_scene.h"
#include "tests/support/temp_dir.h"

namespace bl::testing {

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
    /// if asked, its advert requests recorded; beforeStart runs just before the scene starts.
    void load(bool autopilot, bool shortTrack = false, const std::function<void()>& beforeStart = {}) {
        engine.reset();
        engine = std::make_unique<Engine>();
        ads = &Adverts::install<RecordingAdService>(*engine);
        if (beforeStart) beforeStart();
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
    RecordingAdService* ads = nullptr;
};

}  // namespace bl::testing
