#pragma once
// A plain test car for the vehicle package's own tests: a box body on four raycast wheels, with
// a wheel model on each and two head and two brake lamps, registered as the template "TestCar",
// and a flat road to drive it on. The game's own vehicles are tested with the content.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_light.h"
#include "platform/vehicle/vehicles.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl::testing {

inline constexpr float kTestWheelRadius = 0.35f;
inline constexpr float kTestSuspension = 0.2f;
/// Where the car's origin stands above the road at rest.
inline constexpr float kTestRideHeight = kTestWheelRadius + 0.5f * kTestSuspension;

inline void buildTestCar(GameObject& root) {
    Scene& scene = root.scene();
    root.addComponentWith<Rigidbody>([](Rigidbody& rb) { rb.setMass(1200.f); });
    root.addComponent<VehicleController>();
    scene.createObject("COM", &root).transform().setLocalPosition({0.f, -0.2f, 0.f});
    GameObject& chassis = scene.createObject("Chassis", &root);
    GameObject& body = scene.createObject("Body", &chassis);
    body.transform().setLocalPosition({0.f, 0.4f, 0.f});
    body.transform().setLocalScale({1.8f, 0.8f, 4.f});
    body.addComponent<BoxCollider>();
    GameObject& lights = scene.createObject("Lights", &root);
    const struct {
        const char* name;
        VehicleLightType type;
        Vec3 at;
    } lamps[] = {{"HeadlightL", VehicleLightType::Headlight, {-0.6f, 0.3f, 2.f}},
                 {"HeadlightR", VehicleLightType::Headlight, {0.6f, 0.3f, 2.f}},
                 {"BrakeLightL", VehicleLightType::BrakeLight, {-0.6f, 0.3f, -2.f}},
                 {"BrakeLightR", VehicleLightType::BrakeLight, {0.6f, 0.3f, -2.f}}};
    for (const auto& l : lamps) {
        GameObject& o = scene.createObject(l.name, &lights);
        o.transform().setLocalPosition(l.at);
        o.addComponentWith<VehicleLight>([&](VehicleLight& v) { v.lightType = l.type; });
    }
    GameObject& colliders = scene.createObject("Wheel Colliders", &root);
    GameObject& models = scene.createObject("Wheels", &root);
    const struct {
        const char* name;
        float x, z;
        bool front;
    } corners[] = {
        {"FL", -0.8f, 1.3f, true}, {"FR", 0.8f, 1.3f, true}, {"RL", -0.8f, -1.3f, false}, {"RR", 0.8f, -1.3f, false}};
    for (const auto& c : corners) {
        GameObject& model = scene.createObject(std::string("Wheel") + c.name, &models);
        model.transform().setLocalPosition({c.x, -0.5f * kTestSuspension, c.z});
        model.transform().setLocalScale(Vec3(2.f * kTestWheelRadius));
        GameObject& wc = scene.createObject(c.name, &colliders);
        wc.transform().setLocalPosition({c.x, 0.f, c.z});
        wc.addComponentWith<WheelCollider>([&](WheelCollider& w) {
            w.radius = kTestWheelRadius;
            w.suspensionDistance = kTestSuspension;
            w.steers = c.front;
            w.driven = !c.front;
            w.model = Ref<GameObject>(&model);
        });
    }
}

/// A flat road with the test car and a plain wheel ("TestWheel") registered.
class TestRoad {
public:
    TestRoad() {
        log::setEcho(false);
        Templates::add("TestCar", buildTestCar);
        Templates::add("TestWheel", [](GameObject& root) { root.scene().createObject("Tyre", &root); });
        engine.setBuildList({{"Road", [](Scene& s) { s.createObject("Ground").addComponent<PlaneCollider>(); }}});
        engine.startScene(0);
    }
    ~TestRoad() { Vehicles::registerPlayerVehicle(nullptr); }

    VehicleController& spawn() {
        return *Vehicles::spawn("TestCar", {0.f, kTestRideHeight, 0.f}, identityRotation(), true, true, true);
    }
    VehicleInput& input() { return engine.service<VehicleInputSource>().input(); }
    /// Seconds of driving at 50 physics steps a second (one per frame).
    void drive(float seconds) { engine.runFrames(static_cast<int>(seconds * 50.f + 0.5f), 0.02); }

    Engine engine;
};

}  // namespace bl::testing
