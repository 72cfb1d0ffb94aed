// The instruments, paint, sound and settings as a player meets them in the game's own scenes:
// the bus showroom, the garage's settings page and the run's pause menu.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "audio/sound_switch.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "instruments/speedometer_needles.h"
#include "instruments/spinners.h"
#include "paint/paint_appliers.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text3d.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/build_list.h"
#include "scenes/paint_schemes.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class PlayScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        scenes::registerTemplates();
        openStore();
        engine.setBuildList(scenes::buildList());
    }
    void TearDown() override {
        Vehicles::registerPlayerVehicle(nullptr);
        SaveStore::setActive(nullptr);
    }
    void openStore() {
        SaveStore::setActive(nullptr);
        store.reset();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
    }
    void start(int index) {
        ASSERT_TRUE(engine.startScene(index));
        frames(1);
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    Scene& scene() { return engine.activeScene(); }
    void press(const std::string& name) { EXPECT_TRUE(scene().system<UiSystem>().press(name)) << name; }
    GameObject* object(std::string_view name) {
        for (const auto& o : scene().objects())
            if (o->name() == name && !o->destroyRequested()) return o.get();
        return nullptr;
    }
    bool shown(std::string_view name) {
        GameObject* o = object(name);
        return o && o->activeInHierarchy();
    }
    Rgba tabColour(std::string_view tab) { return object(tab)->getComponent<Image>()->color; }
    float volume() { return engine.service<AudioListener>().volume(); }

    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

TEST_F(PlayScreensTest, GarageOpensTheShowroomWhosePaintIsTheRoadsAndWhoseTurntableTurnsUnderAFinger) {
    start(scene_table::kMainMenu);
    press("Garage");
    press("BusShowroom");
    seconds(4);
    ASSERT_EQ(engine.activeSceneIndex(), scene_table::kBusShowroom);
    frames(1);

    // Seven variants, one shown; each with five schemes.
    for (int k = 1; k <= 7; ++k) ASSERT_NE(object("bus" + std::to_string(k)), nullptr);
    EXPECT_TRUE(shown("bus1"));
    EXPECT_FALSE(shown("bus3"));
    press("Bus3");
    press("PaintBLUE");  // the third scheme
    frames(1);
    EXPECT_TRUE(shown("bus3"));
    EXPECT_FALSE(shown("bus1"));
    // The list says which one is being painted.
    auto lit = [&](const char* button) { return object(button)->getComponent<Image>()->color; };
    EXPECT_NE(lit("Bus3"), lit("Bus1"));
    EXPECT_EQ(lit("Bus1"), lit("Bus2"));
    EXPECT_EQ(store->getInt(keys::paintZ, -1), 2);
    const MaterialRef painted =
        object("bus3")->findChild("Mount/Chassis/Body")->getComponent<Renderer>()->sharedMaterial();
    EXPECT_EQ(painted, scenes::paintSchemes(2)[2]) << "the same material the run paints the third bus with";

    // The seventh bus keeps the slot of any other vehicle.
    press("Bus7");
    press("PaintWHITE");
    EXPECT_EQ(store->getInt(keys::paintD, -1), 4);

    GameObject& table = *object("Turntable");
    Input& input = engine.service<Input>();
    input.touchDown(3, {700.f, 300.f});
    frames(1);
    input.touchMove(3, {800.f, 300.f});
    frames(1);
    input.touchUp(3, {800.f, 300.f});
    frames(1);
    EXPECT_NEAR(table.transform().eulerAngles().y, 20.f, 0.01f);

    // Its pause stops time and its way out leads back to the first scene.
    press("Pause");
    EXPECT_EQ(engine.time().timeScale, 0.f);
    press("Leave");
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kStartup);
    EXPECT_EQ(engine.time().timeScale, 1.f);
}

// The showroom's lap race pays by the difficulty last bought in the garage, nothing without one:
// its button says which before the tap.
TEST_F(PlayScreensTest, TheShowroomsLapRaceButtonSaysWhatTheRacePays) {
    const std::pair<int, const char*> cases[] = {{-1, "LAP RACE\nPRACTICE: PAYS NOTHING"},
                                                 {0, "LAP RACE\nPRACTICE: PAYS NOTHING"},
                                                 {2, "LAP RACE\nMEDIUM: WIN PAYS $2,000"},
                                                 {3, "LAP RACE\nHARD: WIN PAYS $3,000"},
                                                 {7, "LAP RACE\nPRACTICE: PAYS NOTHING"}};
    for (const auto& [level, label] : cases) {
        SCOPED_TRACE(level);
        if (level >= 0) store->setInt(keys::mullevel, level);  // first: none stored yet
        start(scene_table::kBusShowroom);
        GameObject* button = object("LapRace");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getComponentInChildren<Text>(true)->text, label);
    }
}

// On the circuits and in the lap race: the finish line's markers spin, and the bus wears the
// scheme chosen for it, painted once by the scene's colormanager.
TEST_F(PlayScreensTest, RaceScenesSpinTheirFinishMarkersAndPaintTheBusWithItsScheme) {
    for (int index : {scene_table::kOvalCircuit, scene_table::kLapRace}) {
        SCOPED_TRACE(index);
        store->setInt(keys::paintX, 3);
        start(index);
        ASSERT_NE(scene().findObjectOfType<colormanager>(), nullptr);
        GameObject* cube = object("FinishCubeLeft");
        GameObject* drum = object("FinishDrum");
        ASSERT_TRUE(cube && drum);
        EXPECT_NE(cube->getComponent<FinishCubeRotate>(), nullptr);
        EXPECT_NE(drum->getComponent<rot>(), nullptr);
        const Quat cubeBefore = cube->transform().rotation();
        const Quat drumBefore = drum->transform().rotation();
        seconds(0.6);
        EXPECT_NE(cube->transform().rotation(), cubeBefore);
        EXPECT_NE(drum->transform().rotation(), drumBefore);

        const GameObject* player = scene().findWithTag("Player");
        ASSERT_NE(player, nullptr);
        int painted = 0;
        for (GameObject* part : scene().findGameObjectsWithTag("Hi"))
            if (const Renderer* r = part->getComponent<Renderer>()) {
                EXPECT_EQ(r->sharedMaterial(), scenes::paintSchemes(0)[3]) << part->name();
                ++painted;
            }
        EXPECT_GT(painted, 0) << player->name();
        if (index == scene_table::kLapRace) {
            // The bus's own speed and gear read-out rides over its roof for the chase camera.
            const speedometercarsnew* readout = scene().findObjectOfType<speedometercarsnew>();
            ASSERT_NE(readout, nullptr);
            EXPECT_EQ(readout->player.get(), player);
            EXPECT_TRUE(readout->textspeed && readout->textspeed->isVisible());
            EXPECT_EQ(readout->textspeed->text, "0") << "standing on the grid";
        }
    }
}

TEST_F(PlayScreensTest, GarageTurntableTurnsSlowlyAndADragOnTheFloorTurnsItByHand) {
    store->setInt(keys::privacy, 1);
    start(scene_table::kMainMenu);
    frames(2);
    VehicleController* shownCar = VehicleController::instance();
    ASSERT_NE(shownCar, nullptr);
    auto yaw = [&] { return shownCar->transform().eulerAngles().y; };
    // On its own: a slow turn, a full one in well under a minute.
    float before = yaw();
    seconds(1.0);
    EXPECT_NEAR(yaw() - before, 8.f, 0.2f);

    Input& input = engine.service<Input>();
    auto drag = [&](int finger, Vec2 from, float dx) {
        input.touchDown(finger, from);
        frames(1);
        input.touchMove(finger, from + Vec2(dx, 0.f));
        frames(1);
        input.touchUp(finger, from + Vec2(dx, 0.f));
        frames(1);
    };
    // A drag on the floor turns it by hand, and nothing else turns it while the finger is down.
    before = yaw();
    drag(4, {640.f, 400.f}, -50.f);  // 50 px to the left
    EXPECT_NEAR(yaw(), before - 10.f, 0.01f);
    // It rests a while after, then turns on its own again.
    before = yaw();
    seconds(2.5);
    EXPECT_FLOAT_EQ(yaw(), before);
    seconds(1.5);
    EXPECT_GT(yaw(), before + 2.f);

    // A drag that starts on a button is a press that slipped, not a turn.
    GameObject* garageButton = object("Garage");
    ASSERT_NE(garageButton, nullptr);
    const Vec2 onButton = scene().system<UiSystem>().drawnCentre(*garageButton, currentScreenSize());
    before = yaw();
    drag(5, onButton, -50.f);
    EXPECT_NEAR(yaw(), before, 8.f * 3.f / 60.f + 0.01f) << "only its own slow turn";
}

TEST_F(PlayScreensTest, GarageSettingsPageHasItsTabsAndItsSwitchSilencesTheGarageForGood) {
    start(scene_table::kMainMenu);
    press("Options");
    frames(1);
    EXPECT_TRUE(shown("GeneralPanel"));
    const Rgba authored = tabColour("QualityTab");
    EXPECT_EQ(tabColour("SoundTab"), rgba(0.2f, 0.2f, 0.2f));
    press("QualityTab");
    frames(1);
    EXPECT_TRUE(shown("QualityPanel"));
    EXPECT_FALSE(shown("GeneralPanel"));
    EXPECT_EQ(tabColour("QualityTab"), rgba(0.2f, 0.2f, 0.2f));
    EXPECT_EQ(tabColour("SoundTab"), authored);
    // And underlined, that one alone.
    auto underlined = [&](const char* tab) { return object(tab)->findChild("Underline")->activeInHierarchy(); };
    EXPECT_TRUE(underlined("QualityTab"));
    EXPECT_FALSE(underlined("SoundTab"));
    EXPECT_FALSE(underlined("ControlsTab"));

    press("SoundTab");
    press("SoundOff");
    EXPECT_EQ(volume(), 0.f);
    EXPECT_FALSE(shown("Music"));
    EXPECT_FALSE(shown("Main Menu Soundtrack")) << "the garage's own soundtrack is under the switch too";

    // A restart remembers it.
    openStore();
    engine.service<AudioListener>().setVolume(1.f);
    start(scene_table::kMainMenu);
    EXPECT_EQ(volume(), 0.f);
    EXPECT_FALSE(shown("Music"));
}

TEST_F(PlayScreensTest, RunPauseMenuReachesTheSettingsAndASwitchedOffRunStaysSilent) {
    store->setInt(keys::musicOnOff, 0);
    start(scene_table::kHighwayDay);
    seconds(3);  // past the fade-in
    EXPECT_EQ(volume(), 0.f);
    EXPECT_FALSE(shown("GamePlay Soundtrack"));
    ASSERT_NE(VehicleController::instance(), nullptr);
    EXPECT_EQ(VehicleController::instance()->maxEngineSoundPitch, 0.f);

    press("Pause");
    press("Options");
    EXPECT_TRUE(shown("GeneralPanel"));
    press("SoundOn");
    EXPECT_EQ(volume(), 1.f);
    EXPECT_TRUE(shown("GamePlay Soundtrack"));
    press("ControlsTab");
    EXPECT_TRUE(shown("ControlsPanel"));
    press("Vibrate");
    EXPECT_EQ(engine.service<Haptics>().vibrationCount(), 1);

    // The music button steps from the run's own track to the next.
    press("SoundTab");
    press("NextTrack");
    frames(1);
    EXPECT_TRUE(shown("GamePlay Soundtrack"));
    press("NextTrack");
    frames(1);
    EXPECT_FALSE(shown("GamePlay Soundtrack"));
    EXPECT_TRUE(shown("Track2"));

    // The road view follows the vehicle down the road's middle in place of the run camera.
    press("ControlsTab");
    press("RoadView");
    const Camera* main = Camera::main(scene());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject().parent()->name(), "RoadCamera");
    press("Back");
    press("Resume");
    seconds(2);
    const Vec3 rig = main->gameObject().parent()->transform().position();
    const Vec3 bus = VehicleController::instance()->transform().position();
    EXPECT_EQ(rig.x, 0.f);
    EXPECT_NEAR(rig.z, bus.z, 8.f);
}

TEST_F(PlayScreensTest, RunSpeedometerAndCabDialsFollowTheSpeedAndTheHornButtonPressesIn) {
    start(scene_table::kHighwayDay);
    seconds(4.5);  // the start's countdown gives control back
    VehicleController* car = VehicleController::instance();
    ASSERT_NE(car, nullptr);
    car->rigidbody()->setVelocity(car->transform().forward() * (80.f / 3.6f));
    frames(5);
    // The big number of the speedometer is the speed.
    GameObject* speedo = scene().find("GameplayCanvas")->findChild("Speedometer");
    ASSERT_NE(speedo, nullptr);
    EXPECT_NEAR(std::stof(speedo->findChild("Speed")->getComponent<Text>()->text), car->speed(), 3.f);
    EXPECT_GT(speedo->findChild("Bar")->getComponent<Image>()->fillAmount(), 0.2f);
    // The needles that turn are the cab's, seen from the driver's seat.
    GameObject* needle = scene().findWithTag("light");
    ASSERT_NE(needle, nullptr);
    ASSERT_TRUE(needle->isChildOf(car->gameObject()));
    GameObject* revs = scene().findWithTag("light1");
    ASSERT_NE(revs, nullptr);
    EXPECT_NEAR(revs->transform().eulerAngles().z, MeterNeedle::rpmNeedleAngle(car->engineRPM()), 3.f);
    EXPECT_LT(revs->transform().eulerAngles().z, MeterNeedle::kNeedleRest - 10.f);
    EXPECT_NEAR(needle->transform().eulerAngles().z, MeterNeedle::speedNeedleAngle(car->speed(), SpeedUnit::Kmh), 2.f);

    GameObject* horn = scene().findWithTag("horn");
    ASSERT_NE(horn, nullptr);
    auto* trigger = horn->getComponent<EventTrigger>();
    trigger->firePointerDown();
    frames(2);
    EXPECT_TRUE(horn->getComponent<Animator>()->getBool("Horn_Pressed"));
    trigger->firePointerUp();
    frames(1);
    EXPECT_FALSE(horn->getComponent<Animator>()->getBool("Horn_Pressed"));
}

}  // namespace
}  // namespace bl
