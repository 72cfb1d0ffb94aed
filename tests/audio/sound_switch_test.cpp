/*
 * Checks the sound switch, the music track stepper and the vibration request. The switch keeps one
 * stored number, 1 for on and 0 for off, and brings everything else into line with it: the
 * listener's volume, the music object, which of the two buttons is shown, and the engine pitch of
 * a vehicle if the scene has one. It does so both when pressed and when a scene loads, so the
 * tests set the volume to something wrong before loading and expect it to be corrected.
 */
#include <gtest/gtest.h>

#include <memory>

#include "audio/sound_switch.h"
#include "core/keys.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "tests/scenes/vehicle_test_support.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A scene with the sound switch, its two buttons and a music object; the second scene also
/// holds a vehicle, whose engine note the switch reaches.
void switchScene(Scene& s) {
    // Nothing is hidden here, so whatever is hidden after loading was hidden by the controller.
    GameObject& music = s.createObject("Music");
    GameObject& on = s.createObject("SoundOnButton");
    GameObject& off = s.createObject("SoundOffButton");
    s.createObject("Switch").addComponentWith<SoundController>([&](SoundController& c) {
        c.Musicgameobject = &music;
        c.musicbutton1 = &on;
        c.musicbutton2 = &off;
    });
}

class SoundSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // The vehicles must be registered before the Drive scene is built, because that scene
        // spawns one by name.
        scenes::registerPlayerVehicles();
        openStore();
        engine.setBuildList(
            {{"Menu", switchScene}, {"Drive", [](Scene& s) {
                                         // The ground gives the vehicle spawned one unit up
                                         // something to land on.
                                         s.createObject("Ground").addComponent<PlaneCollider>();
                                         switchScene(s);
                                         Vehicles::spawn("PlayerCar1", {0, 1, 0}, identityRotation(), true, true, true);
                                     }}});
    }
    void TearDown() override {
        // The player vehicle is registered outside this fixture and would otherwise still be set
        // when the next test begins.
        Vehicles::registerPlayerVehicle(nullptr);
        SaveStore::setActive(nullptr);
    }
    void openStore() {
        // Clear, close, open, publish: in this order no one can reach a closed store, and the new
        // one reads what the old one left on disk.
        SaveStore::setActive(nullptr);
        store.reset();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
    }
    void load(int index) {
        ASSERT_TRUE(engine.startScene(index));
        engine.runFrames(2, kFrame);
    }
    SoundController& sound() { return *engine.activeScene().findObjectOfType<SoundController>(); }
    bool shown(const char* name) {
        GameObject* o = engine.activeScene().find(name);
        // A missing object counts as not shown, so a mistyped name would satisfy an EXPECT_FALSE;
        // the positive checks on the same names guard against that.
        return o && o->activeSelf();
    }
    float volume() { return engine.service<AudioListener>().volume(); }

    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

TEST_F(SoundSwitchTest, FirstLaunchSwitchesTheSoundOnAndStoresIt) {
    engine.service<AudioListener>().setVolume(0.3f);
    load(0);
    // The fallback of -1 tells an entry that was never written from a stored 0, which means off.
    EXPECT_EQ(store->getInt(keys::musicOnOff, -1), 1);
    EXPECT_EQ(volume(), 1.f);
    EXPECT_TRUE(shown("Music"));
    EXPECT_TRUE(shown("SoundOffButton"));
    EXPECT_FALSE(shown("SoundOnButton"));
}

TEST_F(SoundSwitchTest, OffSilencesEveryScene_SurvivesARestart_AndOnRestoresAll) {
    load(1);
    sound().MusicOFF();
    EXPECT_EQ(volume(), 0.f);
    EXPECT_FALSE(shown("Music"));
    EXPECT_TRUE(shown("SoundOnButton"));
    VehicleController* car = VehicleController::instance();
    ASSERT_NE(car, nullptr);
    // Both ends of the pitch range go to 0, leaving the engine note no range to rise through.
    EXPECT_EQ(car->minEngineSoundPitch, 0.f);
    EXPECT_EQ(car->maxEngineSoundPitch, 0.f);
    sound().MusicOFF();  // pressing it again does nothing
    EXPECT_EQ(store->getInt(keys::musicOnOff, -1), 0);

    // A restart: the store is read again from disk and a scene loads at full volume.
    openStore();
    engine.service<AudioListener>().setVolume(1.f);
    load(0);
    EXPECT_EQ(volume(), 0.f);
    EXPECT_FALSE(shown("Music"));
    EXPECT_TRUE(shown("SoundOnButton"));
    // Loading the scene again spawns a new vehicle with its own pitches, so the stored setting has
    // to be applied to it as well.
    load(1);
    EXPECT_EQ(VehicleController::instance()->maxEngineSoundPitch, 0.f);

    sound().MusicON();
    EXPECT_EQ(volume(), 1.f);
    EXPECT_TRUE(shown("Music"));
    // With sound on the range is 0.75 to 2, even though this vehicle was silenced as soon as its
    // scene loaded.
    EXPECT_EQ(VehicleController::instance()->minEngineSoundPitch, 0.75f);
    EXPECT_EQ(VehicleController::instance()->maxEngineSoundPitch, 2.f);
    openStore();
    EXPECT_EQ(store->getInt(keys::musicOnOff, -1), 1);
}

TEST_F(SoundSwitchTest, AStoredValueOtherThanOnOrOffIsRepairedToOn) {
    store->setInt(keys::musicOnOff, 7);
    engine.service<AudioListener>().setVolume(0.f);
    LogCapture log;
    load(0);
    EXPECT_EQ(store->getInt(keys::musicOnOff, -1), 1);
    EXPECT_EQ(volume(), 1.f);
    // The repair is reported once, and the warning quotes the value that was replaced.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("held 7", LogLevel::Warning));
    sound().MusicOFF();  // and the buttons work again
    EXPECT_EQ(volume(), 0.f);
}

TEST_F(SoundSwitchTest, TheEngineNoteIsLoggedOnlyWhereThereIsAVehicle) {
    LogCapture log;
    load(0);
    // The switch really is turned off here, so the missing log line is due to the missing vehicle
    // and not to an idle switch.
    sound().MusicOFF();
    EXPECT_FALSE(log.contains("OFF"));
    load(1);
    EXPECT_TRUE(log.contains("OFF"));
}

TEST(ChangeMusicTest, StepsThroughTheFiveTracksAndLeavesThemAloneUntilTheFirstPress) {
    log::setEcho(false);
    Engine engine;
    engine.setBuildList({{"Scene", nullptr}});
    ASSERT_TRUE(engine.startScene(0));
    Scene& s = engine.activeScene();
    auto* change = s.createObject("Tracks").addComponent<ChangeMusic>();
    for (int i = 0; i < 5; ++i) {
        GameObject& track = s.createObject("Track" + std::to_string(i + 1));
        // Tracks 1 and 4 both start on, a state the stepper itself never produces, so seeing 10010
        // after three frames proves it has not touched them.
        track.setActive(i == 0 || i == 3);  // as authored
        change->aud[static_cast<std::size_t>(i)] = &track;
    }
    auto shownTracks = [&] {
        std::string out;
        for (auto& t : change->aud) out += t->activeSelf() ? '1' : '0';
        return out;
    };
    engine.runFrames(3, 1.0 / 60.0);
    EXPECT_EQ(shownTracks(), "10010");
    // The first press leaves only track 1, clearing the stray fourth. Five presses reach track 5
    // and the sixth wraps round to track 1, where counter reads 1 again, so it counts from one.
    const char* expected[] = {"10000", "01000", "00100", "00010", "00001", "10000"};
    for (const char* e : expected) {
        change->ChangeMusichere();
        engine.runFrame(1.0 / 60.0);
        EXPECT_EQ(shownTracks(), e);
    }
    EXPECT_EQ(change->counter, 1);
}

TEST(VibrateTest, AsksTheDeviceOnce) {
    Engine engine;
    engine.setBuildList({{"Scene", nullptr}});
    ASSERT_TRUE(engine.startScene(0));
    int calls = 0;
    // The lambda replaces the real device and counts calls, so the request is checked both in the
    // service's own count and at the device end.
    engine.service<Haptics>().setDevice([&] { ++calls; });
    engine.activeScene().createObject("Buzz").addComponent<Vibrate>()->vibration();
    EXPECT_EQ(engine.service<Haptics>().vibrationCount(), 1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace bl
