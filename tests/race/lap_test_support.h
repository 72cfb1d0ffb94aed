#pragma once
// The lap race's components on a small hand-made course: the start/finish line with StartRace,
// the half-way line, the opponents' line, the race clock and the finish's read-outs, seven
// stand-in vehicles with their cameras, a real store in a temporary folder. Crossings are
// handed to the lines as the physics would hand them: one entry per collider.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "race/lap_finish.h"
#include "race/lap_outcome.h"
#include "race/lap_race.h"
#include "race/lap_timer.h"
#include "tests/support/temp_dir.h"

namespace bl::testing {

class LapCourseTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        log::setEcho(false);
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        LapTimeManager::MinuteCount = 0;
        LapTimeManager::SecondCount = 0;
        LapTimeManager::MilliCount = 0.f;
    }
    void TearDown() override {
        engine.setTimeScale(1.f);
        SaveStore::setActive(nullptr);
    }

    /// Builds the course and runs its first frame (the components' start).
    void open() {
        engine.setBuildList({{"Course", [this](Scene& s) { build(s); }}});
        ASSERT_TRUE(engine.startScene(0));
        frames(1);
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    Scene& scene() { return engine.activeScene(); }

    /// A collider on an object with the tag, parked out of the way, to hand to a line.
    Collider& part(const std::string& tag) {
        GameObject& o = scene().createObject(tag + "Part");
        o.setTag(tag);
        o.transform().setPosition({0.f, -50.f, static_cast<float>(parts_++) * 10.f});
        return *o.addComponent<BoxCollider>();
    }
    /// The player's vehicle crossing the start/finish line with its two tagged parts.
    void cross() {
        start->onTriggerEnter(part("Hi"));
        start->onTriggerEnter(part("Hi"));
    }
    void halfWay() { half->onTriggerEnter(part("Hi")); }
    /// A counted lap: the line, the half-second, and the half-way line.
    void lap() {
        cross();
        seconds(0.6);
        halfWay();
    }
    void opponentCrosses(const std::string& tag) { opponents->onTriggerEnter(part(tag)); }

    static std::string textOf(const Ref<GameObject>& o) { return o->getComponent<Text>()->text; }
    int stored(std::string_view key) const { return store->getInt(key); }
    LapRaceOutcome& outcome() { return scene().system<LapRaceOutcome>(); }

    TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
    StartRace* start = nullptr;
    HalfLapRace* half = nullptr;
    AIGAMECOmplete* opponents = nullptr;
    FinishRace* finish = nullptr;
    LapTimeManager* clock = nullptr;
    GameObject* canvas = nullptr;
    GameObject* losePanel = nullptr;
    GameObject* panels[4] = {};  // by difficulty 1, 2, 3, then the one without
    Rigidbody* cars[StartRace::kVehicles] = {};

private:
    static Text& text(Scene& s, const char* name, GameObject* parent) {
        return *s.createObject(name, parent).addComponent<Text>();
    }
    void build(Scene& s) {
        canvas = &s.createObject("Canvas");
        losePanel = &s.createObject("LosePanel");
        losePanel->setActive(false);
        const char* names[4] = {"FinishPanel1", "FinishPanel2", "FinishPanel", "FinishPanelUnrated"};
        for (int i = 0; i < 4; ++i) {
            panels[i] = &s.createObject(names[i]);
            panels[i]->setActive(false);
        }
        GameObject& startLine = s.createObject("StartLine");
        startLine.transform().setPosition({0.f, 100.f, 0.f});
        startLine.addComponent<BoxCollider>(Vec3(10.f, 4.f, 1.f))->setTrigger(true);
        GameObject& halfLine = s.createObject("HalfLine");
        halfLine.transform().setPosition({50.f, 100.f, 0.f});
        halfLine.addComponent<BoxCollider>(Vec3(10.f, 4.f, 1.f))->setTrigger(true);
        half = halfLine.addComponentWith<HalfLapRace>([&](HalfLapRace& h) {
            h.starttrig = &startLine;
            h.halflaptrig = &halfLine;
        });
        halfLine.setActive(false);

        start = startLine.addComponentWith<StartRace>([&](StartRace& r) {
            r.FinishPanel1 = panels[0];
            r.FinishPanel2 = panels[1];
            r.FinishPanel = panels[2];
            r.finishPanelUnrated = panels[3];
            r.startCube = &startLine;
            r.halflaptrig = &halfLine;
            r.losePanel = losePanel;
            r.lapCount = &text(s, "LapCount", canvas).gameObject();
            r.canvas1 = canvas;
            r.MinuteDisplay = &text(s, "FinalMinutes", nullptr).gameObject();
            r.SecondDisplay = &text(s, "FinalSeconds", nullptr).gameObject();
            r.MilliDisplay = &text(s, "FinalTenths", nullptr).gameObject();
            for (std::size_t i = 0; i < StartRace::kVehicles; ++i) {
                GameObject& car = s.createObject("Car" + std::to_string(i));
                car.transform().setPosition({static_cast<float>(i) * 10.f, 200.f, 0.f});
                car.addComponentWith<Rigidbody>([](Rigidbody& b) { b.setUseGravity(false); });
                car.addComponent<BoxCollider>();
                cars[i] = car.getComponent<Rigidbody>();
                GameObject& drive = s.createObject("DriveCam", &car);
                GameObject& fin = s.createObject("FinishCam", &car);
                fin.setActive(false);
                r.Player[i] = &car;
                r.CamerasMain[i] = &drive;
                r.Camerasfin[i] = &fin;
            }
        });
        GameObject& aiLine = s.createObject("OpponentsLine");
        aiLine.transform().setPosition({-50.f, 100.f, 0.f});
        aiLine.addComponent<BoxCollider>(Vec3(10.f, 4.f, 1.f))->setTrigger(true);
        opponents = aiLine.addComponentWith<AIGAMECOmplete>([&](AIGAMECOmplete& a) {
            a.losePanel = losePanel;
            a.canvas1 = canvas;
        });
        GameObject& manager = s.createObject("Manager");
        finish = manager.addComponentWith<FinishRace>([&](FinishRace& f) {
            for (std::size_t i = 0; i < StartRace::kVehicles; ++i) f.Mycar[i] = cars[i];
            f.speedlabel = &text(s, "Speed", canvas);
            f.LOADINGPANEL = &s.createObject("Loading");
        });
        GameObject& clockObject = s.createObject("Clock", canvas);
        clock = clockObject.addComponentWith<LapTimeManager>([&](LapTimeManager& m) {
            m.MinuteBox = &text(s, "MinuteBox", canvas).gameObject();
            m.SecondBox = &text(s, "SecondBox", canvas).gameObject();
            m.MilliBox = &text(s, "MilliBox", canvas).gameObject();
        });
        if (!clockRuns) clockObject.setActive(false);
    }

protected:
    /// Whether the race clock's object is active (tests of the lap logic keep it still).
    bool clockRuns = false;

private:
    int parts_ = 0;
};

}  // namespace bl::testing
