/*
 * Drives small road props through a real engine and a store on disk: volumes that rewrite a place
 * display, a horn switch, hit sparks and a drifting object. Each test builds a one-scene list
 * through load, keeps raw pointers to what it made, then steps fixed 1/60 s frames and checks
 * state at chosen moments. The frame counts stand for positions, since a mover covers 10 m per 60
 * frames, so changing a speed, a volume's z or a box size means working them out again.
 */
#include <gtest/gtest.h>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "run/movers.h"
#include "run/place_triggers.h"
#include "run/trigger_props.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

class RoadPropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
    }
    // Cleared while the fixture still owns the store, so the active pointer never outlasts it.
    void TearDown() override { SaveStore::setActive(nullptr); }
    void load(std::function<void(Scene&)> build) {
        engine.setBuildList({{"Props", std::move(build)}});
        ASSERT_TRUE(engine.startScene(0));
    }
    /// A trigger volume at z with a component of type T on it.
    template <class T>
    T* volumeAt(Scene& s, float z) {
        GameObject& o = s.createObject("Volume");
        o.transform().setPosition({0.f, 1.f, z});
        o.addComponent<BoxCollider>(Vec3{6.f, 2.f, 1.f})->setTrigger(true);
        return o.addComponent<T>();
    }
    /// A kinematic box tagged tag that slides along +z through everything at 10 m/s.
    GameObject& mover(Scene& s, std::string tag, float z) {
        GameObject& car = s.createObject("Car");
        car.setTag(std::move(tag));
        car.transform().setPosition({0.f, 1.f, z});
        car.addComponent<Rigidbody>()->setKinematic(true);
        car.addComponent<BoxCollider>(Vec3{1.f, 1.f, 2.f});
        // The speed is negative because this component drives towards -z; -10 turns that into +z.
        car.addComponentWith<AIBackwards>([](AIBackwards& a) { a.speed = -10.f; });
        return car;
    }

    // Members are destroyed in reverse order: the engine first, then the store, and last the
    // directory that holds the store's file.
    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

TEST_F(RoadPropsTest, PlaceDisplayShowsTheDigitOfTheTriggerLeftLast) {
    Text* display = nullptr;
    load([&](Scene& s) {
        GameObject& d = s.createObject("Place");
        display = d.addComponent<Text>();
        display->text = "-";
        volumeAt<secondup>(s, 5.f)->postext = &d;
        volumeAt<firstup>(s, 15.f)->postext = &d;
        mover(s, "CARPOS", 0.f);
        mover(s, "Traffic", -3.f);  // not the car whose place is shown
    });
    // 33 frames put the car at z = 5.5, within the volume centred on 5.
    engine.runFrames(33, 1.0 / 60);  // the car is inside the first volume
    EXPECT_EQ(display->text, "-") << "entering writes nothing";
    // 63 frames in all: z = 10.5, past the first volume and short of the one at 15.
    engine.runFrames(30, 1.0 / 60);
    EXPECT_EQ(display->text, "2");
    // 123 frames in all: z = 20.5, beyond the second volume.
    engine.runFrames(60, 1.0 / 60);
    EXPECT_EQ(display->text, "1");
}

TEST_F(RoadPropsTest, HornStaysOnAndSparksOnlyInModesWhereHitsCount) {
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        // Stored before the scene is built, so its components find this mode from their first
        // frame.
        store->setInt(keys::selectedModeIndex, mode);
        GameObject* horn = nullptr;
        ParticleSystem* sparks = nullptr;
        load([&](Scene& s) {
            horn = &s.createObject("Horn");
            horn->setActive(false);
            volumeAt<TrafficCarHorn>(s, 5.f)->HORNSOUND = horn;
            GameObject& player = mover(s, "Hi", 0.f);
            sparks = player.addComponent<ParticleSystem>();
            sparks->playOnAwake = false;
            player.addComponent<particlesscrpt>()->parti = sparks;
            GameObject& traffic = s.createObject("Truck");
            traffic.setTag("Traffic");
            traffic.transform().setPosition({0.f, 1.f, 20.f});
            // There is no ground in this scene; without gravity the truck stays at the player's
            // height.
            traffic.addComponent<Rigidbody>()->setUseGravity(false);
            traffic.addComponent<BoxCollider>(Vec3{2.f, 2.f, 4.f});
        });
        // The player is at z = 10: through the horn's volume but not yet at the truck at 20.
        engine.runFrames(60, 1.0 / 60);
        EXPECT_TRUE(horn->activeSelf());
        EXPECT_EQ(sparks->playCount(), 0);
        // By 150 frames the player has travelled 25 m and met the truck; one hit plays the sparks
        // once in modes 0 to 2. The horn is still on long after its volume was left.
        engine.runFrames(90, 1.0 / 60);
        EXPECT_EQ(sparks->playCount(), mode <= 2 ? 1 : 0);
        EXPECT_TRUE(horn->activeSelf());
    }
}

TEST_F(RoadPropsTest, MoversKeepTheirSpeedAndStopWithTime) {
    GameObject* flyer = nullptr;
    load([&](Scene& s) {
        flyer = &s.createObject("Fly");
        flyer->addComponent<TrafficCarfly>();
    });
    // One second at the default speed moves it 5 units along both x and y.
    engine.runFrames(60, 1.0 / 60);
    EXPECT_NEAR(flyer->transform().position().x, 5.f, 1e-3f);
    EXPECT_NEAR(flyer->transform().position().y, 5.f, 1e-3f);
    // At zero time scale frames still run, but the position must not change.
    engine.setTimeScale(0.f);
    engine.runFrames(60, 1.0 / 60);
    EXPECT_NEAR(flyer->transform().position().x, 5.f, 1e-3f);
}

}  // namespace
}  // namespace bl
