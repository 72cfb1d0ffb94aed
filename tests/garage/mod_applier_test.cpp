/*
 * Spawns small hand-built cars and checks how a mod applier loads a vehicle's stored upgrades,
 * paint, wheel and siren, applies them and writes them back. The fixture registers one template
 * per entry of kCars, built by buildTestCar and then passed to fitModApplier, and makes a save
 * store in a temporary directory the active one. A test writes entries into the store, calls spawn
 * and reads the result from the controller, the scene or the store. Entries must be in place
 * before spawn, because loading and applying are done by the time it returns.
 */
#include <gtest/gtest.h>

#include "core/entries.h"
#include "core/keys.h"
#include "garage/mod_applier.h"
#include "garage/paint_colors.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shapes.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_light.h"
#include "platform/vehicle/vehicles.h"
#include "platform/vehicle/wheel_collider.h"
#include "scenes/build_list.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

/// A small vehicle laid out as the player vehicles are: wheel mounts a little below the root,
/// inside the body's collider, so the ground check must look past the vehicle's own body.
struct TestCar {
    // Serves as the template's name, as the start of the paint material's name and, with "(Clone)"
    // added, as the name the store's keys are built from.
    const char* name;
    float maximumSpeed = 160.f;
    int headlights = 2;
    int brakeLights = 2;
    bool wheels = true;
    // Only fitModApplier gets this. The body is built at Chassis/Body whatever it says, so any
    // other path gives a car whose body renderer cannot be found.
    const char* bodyPath = "Chassis/Body";
};

// The body box is 1.2 high around y = 0.3, so it spans -0.3 to 0.9 and a mount at -0.2 lies inside
// it. Moving either one can take away the overlap the ground check is tested with.
constexpr float kWheelMountY = -0.2f;
constexpr float kWheelRadius = 0.4f;
constexpr float kSuspension = 0.2f;

// Headlights are created before brake lights and left before right. The siren test matches lamps
// to siren parts by index, so it depends on this order.
void buildTestCar(GameObject& root, const TestCar& car) {
    Scene& s = root.scene();
    root.addComponentWith<Rigidbody>([](Rigidbody& rb) { rb.setMass(1200.f); });
    root.addComponentWith<VehicleController>([&](VehicleController& v) { v.maximumSpeed = car.maximumSpeed; });
    GameObject& chassis = s.createObject("Chassis", &root);
    // The material is found again by this name. Cars of one name share it, while the car's name in
    // front keeps the paint of different cars apart.
    const MaterialRef paint = MaterialLibrary::shared(std::string(car.name) + " Paint", colors::grey);
    shapes::box(chassis, "Body", {0.f, 0.3f, 0.f}, {2.f, 1.2f, 4.f}, paint).addComponent<BoxCollider>();
    GameObject& lights = s.createObject("Lights", &root);
    auto lamp = [&](const char* name, VehicleLightType type, Vec3 at) {
        GameObject& o = s.createObject(name, &lights);
        o.transform().setLocalPosition(at);
        o.addComponent<VehicleLight>(type);
    };
    // The first lamp goes to the left at x = -0.7 and a later one to the right, so a car with one
    // headlight has only the left one.
    for (int i = 0; i < car.headlights; ++i)
        lamp("Headlight", VehicleLightType::Headlight, {i == 0 ? -0.7f : 0.7f, 0.1f, 2.f});
    for (int i = 0; i < car.brakeLights; ++i)
        lamp("BrakeLight", VehicleLightType::BrakeLight, {i == 0 ? -0.7f : 0.7f, 0.3f, -2.f});
    if (!car.wheels) return;
    GameObject& mounts = s.createObject("Wheel Colliders", &root);
    GameObject& models = s.createObject("Wheels", &root);
    for (Vec3 at : {Vec3{-0.9f, kWheelMountY, 1.3f}, Vec3{0.9f, kWheelMountY, 1.3f}, Vec3{-0.9f, kWheelMountY, -1.3f},
                    Vec3{0.9f, kWheelMountY, -1.3f}}) {
        // The model is not a child of its mount. They stand at the same place in separate
        // branches, and the collider's model reference is what links them; tests read the name
        // behind that reference to tell which wheel is fitted.
        GameObject& model = s.createObject("OwnWheel", &models);
        model.transform().setLocalPosition(at);
        GameObject& wc = s.createObject("Mount", &mounts);
        wc.transform().setLocalPosition(at);
        wc.addComponentWith<WheelCollider>([&](WheelCollider& w) {
            w.radius = kWheelRadius;
            w.suspensionDistance = kSuspension;
            w.model = Ref<GameObject>(&model);
        });
    }
}

// Values left out at the end take TestCar's defaults. The templates keep references to these
// entries, so the array has to outlive every fixture, which it does at namespace scope.
const TestCar kCars[] = {
    {"TestCar"},
    {"FastCar", 250.f},
    {"OneHeadlightCar", 160.f, 1},
    {"WheellessCar", 160.f, 2, 2, false},
    {"UnpaintedCar", 160.f, 2, 2, true, "Chassis/NoSuchBody"},
};

class ModApplierTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        scenes::registerTemplates();
        for (const TestCar& car : kCars)
            Templates::add(car.name, [&car](GameObject& root) {
                // The body has to exist before fitting, which looks for a renderer at bodyPath and
                // logs an error if there is none.
                buildTestCar(root, car);
                fitModApplier(root, {car.bodyPath, 0});
            });
        store = SaveStore::open(dir / "save.db");
        // Spawning passes no store along, so the applier works on the active one and this must
        // come before the first spawn.
        SaveStore::setActive(store.get());
        // The floor reaches 30 units each way from the origin, so the cars spawned at x = 20 and x
        // = -20 still have ground beneath them.
        engine.setBuildList(
            {{"Floor", [](Scene& s) {
                  // Top face at y = 0.
                  s.createObject("Floor").addComponent<BoxCollider>(Vec3{60.f, 1.f, 60.f}, Vec3{0.f, -0.5f, 0.f});
              }}});
        ASSERT_TRUE(engine.startScene(0));
        engine.runFrame(1.0 / 60);
    }
    // Clears the active pointer while the store still exists; the fixture's members are destroyed
    // only after this.
    void TearDown() override { SaveStore::setActive(nullptr); }

    // The default height of 3 puts the wheel mounts 2.8 above the floor, near enough for the car
    // to be set down, so the returned car no longer stands at the height asked for.
    Quelm_ModApplier& spawn(const char* name, Vec3 at = {0.f, 3.f, 0.f}) {
        VehicleController* v = Vehicles::spawn(engine.activeScene(), name, at, identityRotation(), false, false, false);
        EXPECT_NE(v, nullptr);
        return *v->gameObject().getComponent<Quelm_ModApplier>();
    }
    static std::string clone(const char* name) { return std::string(name) + "(Clone)"; }

    // Members are destroyed in reverse order: the engine with its scene first, then the store, and
    // the directory holding the database file last.
    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

// A level adds a fifth of the way to the level five value. Level 3 gives 160 + (220 - 160) * 3 / 5
// = 196 for speed and 1 + (4 - 1) * 3 / 5 = 2.8 for the assists.
TEST_F(ModApplierTest, LevelsMoveEachValueFromTheTemplatesTowardsItsLevelFiveValue) {
    struct Case {
        int stored;
        float speed;
        float assist;
    };
    // Assists start at the controller's default 1 and reach 4.
    const Case cases[] = {{0, 160.f, 1.f}, {1, 172.f, 1.6f}, {3, 196.f, 2.8f}, {5, 220.f, 4.f}, {7, 220.f, 4.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string n = clone("TestCar");
        store->setInt(keys::speedLevel(n), c.stored);
        store->setInt(keys::handlingLevel(n), c.stored);
        store->setInt(keys::brakeLevel(n), c.stored);
        Quelm_ModApplier& a = spawn("TestCar");
        VehicleController& v = *a.carController;
        EXPECT_NEAR(v.maximumSpeed, c.speed, 1e-3f);
        EXPECT_NEAR(v.steeringAssistStrength, c.assist, 1e-4f);
        EXPECT_NEAR(v.brakingAssistStrength, c.assist, 1e-4f);
        // Stored back as loaded: a level above 5 applies as 5 but is not rewritten.
        EXPECT_EQ(store->getInt(keys::speedLevel(n), -1), c.stored);
        EXPECT_EQ(a.speedLevel(), c.stored);
        // Each round removes its car and runs a frame, so the next car is spawned at the same spot
        // without the last one in the way.
        engine.activeScene().destroy(a.gameObject());
        engine.runFrame(1.0 / 60);
    }
}

// A level that is too high is dropped, not cut down to five: handling stays at 0 after a request
// for 9. This differs from a stored 7, which is kept and applied as 5.
TEST_F(ModApplierTest, LevelSetterRefusesAboveFive) {
    Quelm_ModApplier& a = spawn("TestCar");
    a.setSpeedLevel(5);
    a.setSpeedLevel(6);
    a.setHandlingLevel(9);
    EXPECT_EQ(a.speedLevel(), 5);
    EXPECT_EQ(a.handlingLevel(), 0);
}

TEST_F(ModApplierTest, LevelFiveValueNeverFallsBelowWhatTheVehicleHas) {
    Quelm_ModApplier& a = spawn("FastCar");
    EXPECT_FLOAT_EQ(a.carController->maximumSpeed, 250.f) << "level 0 keeps the template's own speed";
    EXPECT_FLOAT_EQ(a.maxUpgradeSpeed, 220.f);
    // The first frame raises the level five value to the car's own 250. With 220 left in place,
    // level 3 would slow the car to 250 - 30 * 3 / 5 = 232.
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(a.maxUpgradeSpeed, 250.f);
    a.setSpeedLevel(3);
    a.UpdateStats();
    EXPECT_FLOAT_EQ(a.carController->maximumSpeed, 250.f) << "later levels add nothing";
}

TEST_F(ModApplierTest, EnablingSetsTheVehicleDownOnTheGroundBelowItsWheels) {
    Quelm_ModApplier& a = spawn("TestCar", {4.f, 3.f, -2.f});
    // Floor at 0; the wheel mounts are 0.2 below the root.
    const Vec3 p = a.transform().position();
    // The root ends up at 0.2 + 0.4 + 0.1 = 0.7, which leaves the wheels touching the floor with
    // the suspension half compressed.
    EXPECT_NEAR(p.y, 0.f + 0.2f + kWheelRadius + 0.5f * kSuspension, 1e-4f);
    EXPECT_FLOAT_EQ(p.x, 4.f);
    EXPECT_FLOAT_EQ(p.z, -2.f);
    EXPECT_FALSE(a.carController->isSleeping());

    // More than 10 below the wheels is not ground.
    Quelm_ModApplier& high = spawn("TestCar", {20.f, 15.f, 0.f});
    EXPECT_FLOAT_EQ(high.transform().position().y, 15.f);

    LogCapture log;
    Quelm_ModApplier& wheelless = spawn("WheellessCar", {-20.f, 3.f, 0.f});
    EXPECT_FLOAT_EQ(wheelless.transform().position().y, 3.f);
    EXPECT_TRUE(log.contains("has no wheel collider", LogLevel::Warning));
}

TEST_F(ModApplierTest, StoredValuesAreLoadedAndEverythingButTheSirenSwitchIsWrittenBack) {
    const std::string n = clone("TestCar");
    setColorEntry(*store, keys::bodyColor(n), {1.f, 0.f, 0.f, 1.f});
    setBoolEntry(*store, keys::nos(n), true);
    Quelm_ModApplier& a = spawn("TestCar");
    EXPECT_TRUE(a.carController->useNOS);
    EXPECT_FALSE(a.carController->useTurbo);
    // The shared material: every renderer drawing the vehicle's paint shows it.
    EXPECT_EQ(MaterialLibrary::find("TestCar Paint")->color(), rgba(1.f, 0.f, 0.f, 1.f));
    // Reading with -1 as the fallback tells a stored 0 from an entry that was never written.
    for (const std::string& key :
         {keys::speedLevel(n), keys::handlingLevel(n), keys::brakeLevel(n), keys::siren(n), keys::turbo(n)})
        EXPECT_EQ(store->getInt(key, -1), 0) << key;
    EXPECT_EQ(store->getInt(keys::nos(n), -1), 1);
    EXPECT_FALSE(store->hasKey(keys::sirenAttached(n)));
    EXPECT_FALSE(store->hasKey(keys::selectedWheel(n))) << "no wheel chosen: the vehicle keeps its own";
    EXPECT_EQ(a.carController->wheels().front()->model->name(), "OwnWheel");
}

TEST_F(ModApplierTest, AnUnpaintedVehicleTakesTheDefaultBodyColour) {
    RunSettings& rs = RunSettings::instance();
    const Rgba before = rs.defaultBodyColor;
    rs.defaultBodyColor = rgba(0.2f, 0.4f, 0.6f, 1.f);
    Quelm_ModApplier& a = spawn("TestCar");
    // The settings are shared by the whole process, so the old colour is put back at once. The
    // checks below still see the new one because spawn has already taken and stored it.
    rs.defaultBodyColor = before;
    EXPECT_EQ(a.bodyColor, (Color{0.2f, 0.4f, 0.6f, 1.f}));
    EXPECT_EQ(getColorEntry(*store, keys::bodyColor(clone("TestCar"))), (Color{0.2f, 0.4f, 0.6f, 1.f}));
}

TEST_F(ModApplierTest, WithoutABodyRendererEverythingElseIsStillAppliedAndStored) {
    // Capturing starts before spawn because the template is built, and its applier fitted, only
    // when the car is spawned.
    LogCapture log;
    store->setInt(keys::speedLevel(clone("UnpaintedCar")), 5);
    Quelm_ModApplier& a = spawn("UnpaintedCar");
    EXPECT_TRUE(log.contains("no body renderer at 'Chassis/NoSuchBody'", LogLevel::Error)) << "told at fitting";
    EXPECT_TRUE(log.contains("Missing Body Renderer On ModApllier Component", LogLevel::Error));
    EXPECT_FLOAT_EQ(a.carController->maximumSpeed, 220.f);
    EXPECT_TRUE(store->hasKey(keys::bodyColor(clone("UnpaintedCar"))));
}

TEST_F(ModApplierTest, AStoredWheelIsFittedAndOneOutsideTheCatalogueKeepsTheVehiclesOwn) {
    // Stored wheels count from 0 and their names from 1, so 2 selects Wheel3.
    store->setInt(keys::selectedWheel(clone("TestCar")), 2);
    Quelm_ModApplier& fitted = spawn("TestCar");
    for (WheelCollider* w : fitted.carController->wheels()) EXPECT_EQ(w->model->name(), "Wheel3(Clone)");
    EXPECT_EQ(fitted.wheelIndex, 2);

    // Starting the capture after the first spawn limits the count of one warning to the car with
    // the unknown wheel.
    LogCapture log;
    store->setInt(keys::selectedWheel(clone("FastCar")), 99);
    Quelm_ModApplier& odd = spawn("FastCar", {10.f, 3.f, 0.f});
    EXPECT_TRUE(odd.selectedWheel.empty());
    for (WheelCollider* w : odd.carController->wheels()) EXPECT_EQ(w->model->name(), "OwnWheel");
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("Stored wheel 99 of FastCar(Clone) is not in the wheel catalogue"));
    EXPECT_EQ(store->getInt(keys::selectedWheel(clone("FastCar"))), 99) << "the stored choice is left as it was";
}

TEST_F(ModApplierTest, ABoughtSirenPutsOneLampPairAtTheHeadlightsAndOneAtTheBrakeLights) {
    const std::string n = clone("TestCar");
    setBoolEntry(*store, keys::siren(n), true);
    Quelm_ModApplier& a = spawn("TestCar");
    GameObject* front = a.attachedFrontSiren.get();
    GameObject* rear = a.attachedRearSiren.get();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(rear, nullptr);
    GameObject* chassis = a.carController->chassisObject();
    EXPECT_EQ(front->parent(), chassis);
    EXPECT_EQ(front->name(), "Front Siren Lights");
    EXPECT_EQ(rear->name(), "Rear Siren Lights");
    EXPECT_FALSE(front->activeSelf()) << "bought but not switched on";
    ASSERT_EQ(front->children().size(), 1u);
    ASSERT_EQ(rear->children().size(), 1u);

    // Each lamp part at its lamp's height and depth, 0.25 to its side of the copy's middle.
    const std::vector<VehicleLight*> lamps = a.gameObject().getComponentsInChildren<VehicleLight>();
    GameObject& copy = *front->children()[0];
    for (std::size_t i = 0; i < 2; ++i) {
        const GameObject& part = *copy.children()[i];
        const Vec3 lamp = lamps[i]->transform().position();
        EXPECT_NEAR(part.transform().position().y, lamp.y, 1e-4f);
        EXPECT_NEAR(part.transform().position().z, lamp.z, 1e-4f);
        EXPECT_NEAR(std::abs(part.transform().localPosition().x), 0.25f, 1e-5f);
    }
    EXPECT_LT(copy.children()[0]->transform().localPosition().x, 0.f) << "the left lamp stays on the left";

    a.ToggleSirenhere();
    EXPECT_TRUE(front->activeInHierarchy());
    EXPECT_TRUE(rear->activeInHierarchy());
    EXPECT_EQ(store->getInt(keys::sirenAttached(n), -1), 1) << "the vehicle package reads it as a plain 1";
    a.ToggleSirenhere();
    EXPECT_FALSE(front->activeInHierarchy());
    EXPECT_EQ(store->getInt(keys::sirenAttached(n), -1), 0);
    a.UpdateStats();
    EXPECT_EQ(a.attachedFrontSiren.get(), front) << "the groups are made once";
}

TEST_F(ModApplierTest, ASirenNeedsTwoHeadlightsAndTwoBrakeLights) {
    setBoolEntry(*store, keys::siren(clone("OneHeadlightCar")), true);
    LogCapture log;
    Quelm_ModApplier& a = spawn("OneHeadlightCar");
    EXPECT_TRUE(
        log.contains("Vehicle is missing headlights or brakelights! In order to use sirens, you need to create "
                     "at least two headlights and two brakelights for your vehicles.",
                     LogLevel::Error));
    EXPECT_FALSE(a.attachedFrontSiren);
    // Without siren groups there is nothing to switch, so the press must not leave an entry behind
    // either.
    a.ToggleSirenhere();
    EXPECT_FALSE(store->hasKey(keys::sirenAttached(clone("OneHeadlightCar"))));
    // Drops the error logged during spawn, so the count covers only the second attempt.
    log.clear();
    a.UpdateStats();
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "tried again, and told again";
}

}  // namespace
}  // namespace bl
