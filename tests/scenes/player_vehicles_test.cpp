/*
 * Checks the player vehicle templates and the Vehicles helpers by spawning vehicles on a small
 * test road and observing them. Each test builds its own Road, so searches by tag or name see only
 * what that test created. Input is set on the road's record or handed to the controller, and it
 * takes effect as road.drive() steps the given number of seconds; lamps, sounds and wheels are
 * read after that. Tests that look for log messages start a LogCapture just before the calls they
 * mean to observe.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/keys.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/templates.h"
#include "platform/physics/physics_world.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/vehicle/vehicle_light.h"
#include "platform/vehicle/vehicle_settings.h"
#include "platform/vehicle/wheel_collider.h"
#include "tests/scenes/vehicle_test_support.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

using testing::Road;

// Counts the lamps fitted, whether lit or not; each comparison adds 0 or 1.
int countLights(const VehicleController& v, VehicleLightType type) {
    int n = 0;
    for (const VehicleLight* l : v.lights()) n += l->lightType == type;
    return n;
}

TEST(VehiclePackage, EveryPlayerTemplateCarriesWhatTheGameLooksFor) {
    for (const auto& info : scenes::playerVehicles()) {
        SCOPED_TRACE(info.templateName);
        // A new road for every template, otherwise the tag counts below would include the previous
        // vehicle's parts.
        Road road;
        VehicleController& v = road.spawn(info.templateName);
        GameObject& root = v.gameObject();
        EXPECT_EQ(root.name(), info.templateName + "(Clone)");
        EXPECT_EQ(root.tag(), "Player");
        Scene& scene = road.engine.activeScene();
        // Also makes sure that the collider loop further down has something to check.
        EXPECT_FALSE(scene.findGameObjectsWithTag("Hi").empty());
        EXPECT_EQ(scene.findGameObjectsWithTag("W3").size(), 8u) << "tyre and rim of four wheels";
        EXPECT_EQ(scene.findGameObjectsWithTag("hands").size(), 2u);
        EXPECT_NE(scene.findWithTag("dash"), nullptr);
        // Fatal on purpose, since the next line dereferences the same lookup.
        ASSERT_NE(root.findChild(info.bodyRendererPath), nullptr);
        EXPECT_NE(root.findChild(info.bodyRendererPath)->getComponent<MeshRenderer>(), nullptr);
        EXPECT_EQ(v.wheels().size(), 4u);
        EXPECT_GE(countLights(v, VehicleLightType::Headlight), 2);
        EXPECT_GE(countLights(v, VehicleLightType::BrakeLight), 2);
        EXPECT_NE(v.chassisObject(), nullptr);
        EXPECT_NE(v.centerOfMass.get(), nullptr);
        for (GameObject* hi : scene.findGameObjectsWithTag("Hi")) EXPECT_NE(hi->getComponent<BoxCollider>(), nullptr);
        // Set down at the ride height it stands still: the ground check's formula holds.
        road.drive(1.f);
        // After a second of settling the root may be at most 3 cm off the listed ride height.
        EXPECT_NEAR(root.transform().position().y, info.rideHeight, 0.03f);
        // The ground check casts from a wheel collider straight down: it must find the road,
        // not the vehicle's own body.
        RaycastHit hit;
        // Fatal if nothing lies within 10 m, because the hit is only worth reading when the ray
        // found something.
        ASSERT_TRUE(scene.system<PhysicsWorld>().raycast(v.wheels()[0]->transform().position(), {0, -1, 0}, hit, 10.f));
        EXPECT_EQ(hit.gameObject()->name(), "Ground");
    }
}

TEST(VehiclePackage, ASpawnedCarDrivesUnderAScriptedInput) {
    Road road;
    VehicleController* v =
        Vehicles::spawn("PlayerCar1", {0, Road::rideHeight("PlayerCar1"), 0}, identityRotation(), true, true, true);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->gameObject().name(), "PlayerCar1(Clone)");
    EXPECT_EQ(VehicleController::instance(), v);
    EXPECT_TRUE(v->isPlayerVehicle());
    EXPECT_TRUE(v->engineRunning());
    EXPECT_TRUE(v->canControl);

    // An AI or a script drives through a record of its own; the player's record is ignored.
    VehicleInput script;
    script.throttle = 1.f;
    script.steer = 0.3f;
    v->setInput(script);
    // Full brake against the script's full throttle: if the player's record leaked through, the
    // speed and throttle checks below would show it.
    road.input().brake = 1.f;
    road.drive(3.f);
    EXPECT_GT(v->forwardSpeed(), 20.f);
    // The steering of 0.3 must show as a drift towards +x.
    EXPECT_GT(v->transform().position().x, 0.5f);
    EXPECT_EQ(v->appliedInput().throttle, 1.f);

    // The wheels' models follow: the front ones turn with the steering, all of them spin.
    GameObject* front = v->wheels()[1]->model.get();
    const Quat before = front->transform().rotation();
    road.drive(0.1f);
    // The dot product of two unit quaternions is 1 for equal rotations, and its sign carries no
    // meaning, hence abs. Below 0.9999 the wheel has turned by more than about 1.6 degrees.
    EXPECT_LT(std::abs(glm::dot(before, front->transform().rotation())), 0.9999f);
    EXPECT_GT(v->wheels()[3]->rpm(), 10.f);
}

TEST(VehiclePackage, SpawnSwitchesAndBadTemplates) {
    Road road;
    VehicleController* shown =
        Vehicles::spawn("PlayerCar2", {0, Road::rideHeight("PlayerCar2"), 0}, identityRotation(), false, false, false);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isPlayerVehicle());
    EXPECT_FALSE(shown->canControl);
    EXPECT_FALSE(shown->engineRunning());
    EXPECT_EQ(VehicleController::instance(), shown) << "with none registered, the first one in the scene";
    // Spawns from an existing vehicle instead of a template name. The copy is still called
    // PlayerCar2(Clone), without a second suffix, and as a registered player vehicle it takes over
    // instance().
    VehicleController* again = Vehicles::spawn(*shown, {10, 1, 0}, identityRotation(), true, true, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject().name(), "PlayerCar2(Clone)");
    EXPECT_EQ(VehicleController::instance(), again);

    LogCapture logs;
    EXPECT_EQ(Vehicles::spawn("NoSuchBus", Vec3(0.f), identityRotation(), true, true, true), nullptr);
    // A template that exists but adds nothing to its root, to tell this failure apart from an
    // unknown name.
    Templates::add("NotAVehicle", [](GameObject&) {});
    EXPECT_EQ(Vehicles::spawn("NotAVehicle", Vec3(0.f), identityRotation(), true, true, true), nullptr);
    EXPECT_TRUE(logs.contains("has no VehicleController", LogLevel::Error));
}

TEST(VehiclePackage, LampsFollowTheBrakesAndTheHeadlightSwitches) {
    Road road;
    VehicleController& v = road.spawn("PlayerCar3");
    road.drive(0.5f);
    auto lit = [&](VehicleLightType type) {
        int n = 0;
        // A lamp counts only when the vehicle's own state and the Light component that renders it
        // are both on.
        for (const VehicleLight* l : v.lights())
            if (l->lightType == type) n += l->isOn() && l->gameObject().getComponent<Light>()->isOn();
        return n;
    };
    EXPECT_EQ(lit(VehicleLightType::Headlight), 0);
    EXPECT_EQ(lit(VehicleLightType::BrakeLight), 0);

    // Gets the vehicle rolling, so that the brake acts on real forward motion.
    v.rigidbody()->setVelocity({0, 0, 15});
    road.input().brake = 1.f;
    road.drive(0.1f);
    EXPECT_EQ(lit(VehicleLightType::BrakeLight), 2);
    road.input().brake = 0.f;
    road.drive(0.1f);
    EXPECT_EQ(lit(VehicleLightType::BrakeLight), 0);

    road.input().toggleLowBeam = true;  // a press: one frame
    road.drive(0.02f);
    EXPECT_TRUE(v.lowBeamHeadlightsOn);
    // The test doesn't reset the press itself. Were it read again every frame, 0.1 s would bring
    // five more toggles and leave the beam off.
    road.drive(0.1f);
    EXPECT_TRUE(v.lowBeamHeadlightsOn) << "a press toggles once";
    EXPECT_EQ(lit(VehicleLightType::Headlight), 2);
    // Set directly on the controller, not through a press; the lamps have to pick it up in the
    // next step.
    v.highBeamHeadlightsOn = true;
    road.drive(0.02f);
    for (const VehicleLight* l : v.lights()) {
        if (l->lightType == VehicleLightType::Headlight) {
            EXPECT_TRUE(l->isHighBeam());
        }
    }
}

// The horn looks for the siren in the active store, so the test opens one of its own and detaches
// it before it is destroyed.
TEST(VehiclePackage, HornUsesTheSirenOnceTheSirenIsSwitchedOn) {
    testing::TempDir dir;
    auto store = SaveStore::open(dir / "save.db");
    SaveStore::setActive(store.get());
    Road road;
    VehicleController& v = road.spawn("PlayerCar1");
    road.input().horn = true;
    road.drive(0.1f);
    ASSERT_NE(v.hornSound(), nullptr);
    EXPECT_TRUE(v.hornSound()->isPlaying());
    EXPECT_EQ(v.hornSound()->clip(), v.hornClip);
    // Released in between, so the siren is tried with a fresh press.
    road.input().horn = false;
    road.drive(0.1f);
    EXPECT_FALSE(v.hornSound()->isPlaying());

    // The key uses the spawned object's name, including the (Clone) suffix. The vehicle is already
    // on the road, so the choice must be noticed without a respawn.
    store->setInt(keys::sirenAttached("PlayerCar1(Clone)"), 1);
    road.input().horn = true;
    road.drive(0.1f);
    EXPECT_EQ(v.hornSound()->clip(), VehicleSettings::siren());
    SaveStore::setActive(nullptr);
}

TEST(VehiclePackage, EngineSoundPitchFollowsTheRevsAndStopsWithTheEngine) {
    Road road;
    VehicleController& v = road.spawn("PlayerCar6");
    road.drive(0.5f);
    AudioSource* engine = v.engineSound();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->isPlaying());
    // Kept as the baseline: after two seconds of full throttle the pitch must be at least 0.2
    // higher, yet within the controller's maximum.
    const float idle = engine->pitch();
    EXPECT_NEAR(idle, v.minEngineSoundPitch, 0.1f);
    road.input().throttle = 1.f;
    road.drive(2.f);
    EXPECT_GT(engine->pitch(), idle + 0.2f);
    EXPECT_LE(engine->pitch(), v.maxEngineSoundPitch);
    v.killEngine();
    road.drive(0.1f);
    EXPECT_FALSE(engine->isPlaying());
}

TEST(VehiclePackage, WheelSwapReplacesTheModelsInPlace) {
    Templates::add("TestRim",
                   [](GameObject& root) { root.scene().createObject("Rim", &root).addComponent<MeshRenderer>(); });
    Road road;
    VehicleController& v = road.spawn("PlayerCar1");
    road.drive(0.2f);
    std::vector<Vec3> scales;
    // Noted per wheel before the swap, since the old models are gone afterwards.
    for (const WheelCollider* w : v.wheels()) scales.push_back(w->model->transform().localScale());
    ASSERT_TRUE(Vehicles::changeWheels(v, "TestRim"));
    road.drive(0.1f);
    for (std::size_t i = 0; i < v.wheels().size(); ++i) {
        GameObject* model = v.wheels()[i]->model.get();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name(), "TestRim(Clone)");
        // The new model takes over the scale of the one it replaces, wheel by wheel.
        EXPECT_EQ(model->transform().localScale(), scales[i]);
        EXPECT_EQ(model->findChild("Rim")->tag(), "W3") << "the blink finds fitted wheels by tag";
    }
    // The original set has eight such objects, a tyre and a rim per wheel. TestRim has a single
    // mesh, so four remain; a higher count would mean leftovers.
    EXPECT_EQ(road.engine.activeScene().findGameObjectsWithTag("W3").size(), 4u) << "the old wheels are gone";
    LogCapture logs;
    EXPECT_FALSE(Vehicles::changeWheels(v, "NoSuchWheel"));
    EXPECT_TRUE(logs.contains("NoSuchWheel", LogLevel::Error));
}

TEST(VehiclePackage, AudioSourcesAreMadeAsAskedAndOneShotsCanClearUp) {
    Road road;
    GameObject& holder = road.engine.activeScene().createObject("Menu");
    auto clip = AudioClip::tone("Beep", 440.f, 0.1);
    AudioSource* music =
        Vehicles::createAudioSource(holder, "Main Menu Soundtrack", 0.f, 0.f, 1.f, clip, true, true, false);
    // The same clip as a one-shot that removes its object when done, beside a looping source that
    // must stay.
    AudioSource* beep = Vehicles::createAudioSource(holder, "Beep", 1.f, 50.f, 0.5f, clip, false, true, true);
    EXPECT_EQ(music->gameObject().name(), "Main Menu Soundtrack");
    EXPECT_EQ(music->gameObject().parent(), &holder);
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->maxDistance, 0.f);
    EXPECT_FLOAT_EQ(beep->volume(), 0.5f);
    // Five times the clip's 0.1 s, so the one-shot has had time to finish.
    road.drive(0.5f);
    EXPECT_EQ(holder.findChild("Beep"), nullptr) << "the one-shot went when it had played";
    EXPECT_NE(holder.findChild("Main Menu Soundtrack"), nullptr);
}

TEST(VehiclePackage, InputThatIsNotANumberIsLoggedAndTreatedAsReleased) {
    Road road;
    VehicleController& v = road.spawn("PlayerCar1");
    road.drive(0.2f);
    // Started after the vehicle has settled, so the count of warnings covers only the bad input.
    LogCapture logs;
    road.input().throttle = NAN;
    // Infinity is refused just like NaN, and the two bad values in one record still give a single
    // warning.
    road.input().steer = INFINITY;
    road.drive(1.f);
    EXPECT_TRUE(logs.contains("not a number", LogLevel::Warning));
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u) << "once, not every step";
    EXPECT_LT(v.speed(), 0.5f);
    // One NaN reaching the physics would spread into the position, so a finite x shows that it was
    // stopped earlier.
    EXPECT_TRUE(std::isfinite(v.transform().position().x));
}

}  // namespace
}  // namespace bl
