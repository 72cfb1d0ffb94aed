#include "scenes/player_vehicles.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/traffic/run_settings.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_light.h"
#include "platform/vehicle/vehicle_settings.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl::scenes {
namespace {

// Catalogue prices (the catalogue itself is the traffic template's data):
//
//   Template     What it is        Top km/h  Price
//   PlayerCar1   city bus             150        0   the starter
//   PlayerCar2   minibus              165     3000
//   PlayerCar3   school bus           150     6000
//   PlayerCar4   touring coach        175    10000
//   PlayerCar5   double-decker        140    15000
//   PlayerCar6   hatchback car        190    22000
//   PlayerCar7   sports car           230    30000
//   BombedBus    bomb-mode city bus   150        -   not sold: bomb mode always drives it

enum class Body { Bus, DoubleDecker, Car, Sports };

struct Design {
    const char* name;
    Body body;
    Rgba paint;
    // Shape, metres: width, height of the body from its floor, length.
    float width, height, length;
    float clearance;
    float wheelRadius, suspension, wheelbase, track;
    // Handling.
    float mass, maxSpeed, torque, brake, steerAngle, lateralGrip, steeringAssist, brakingAssist, grip, roll, drag;
    int gears;
    float maxRpm;
    bool dashboard;
    bool bomb = false;
};

// Buses turn in gently and hold on; cars turn in sharply. The assists start low so that the
// handling and brake upgrades are felt (they raise both towards 4).
const Design kDesigns[] = {
    {"PlayerCar1", Body::Bus, rgba(0.95f, 0.75f, 0.1f), 2.5f, 2.6f, 11.f, 0.35f, 0.5f, 0.25f, 6.f, 2.1f,
     9000.f, 150.f, 2600.f, 9000.f, 32.f, 4.5f, 1.f, 1.f, 1.6f, 0.02f, 4.f, 5, 3000.f, true},
    {"PlayerCar2", Body::Bus, rgba(0.85f, 0.85f, 0.9f), 2.1f, 2.f, 6.2f, 0.3f, 0.4f, 0.22f, 3.6f, 1.8f,
     3000.f, 165.f, 650.f, 2400.f, 34.f, 5.5f, 1.2f, 1.f, 1.8f, 0.03f, 1.6f, 5, 4500.f, true},
    {"PlayerCar3", Body::Bus, rgba(1.f, 0.82f, 0.f), 2.45f, 2.5f, 10.f, 0.35f, 0.5f, 0.25f, 5.6f, 2.05f,
     8500.f, 150.f, 2400.f, 8500.f, 32.f, 4.5f, 1.f, 1.1f, 1.6f, 0.02f, 3.8f, 5, 3000.f, true},
    {"PlayerCar4", Body::Bus, rgba(0.2f, 0.35f, 0.8f), 2.55f, 2.9f, 12.f, 0.4f, 0.52f, 0.25f, 6.6f, 2.15f,
     11000.f, 175.f, 3600.f, 11000.f, 30.f, 4.8f, 1.1f, 1.1f, 1.7f, 0.02f, 3.6f, 6, 3200.f, true},
    {"PlayerCar5", Body::DoubleDecker, rgba(0.8f, 0.1f, 0.1f), 2.55f, 4.f, 10.5f, 0.35f, 0.5f, 0.25f, 5.8f, 2.1f,
     10500.f, 140.f, 2800.f, 10000.f, 30.f, 4.f, 1.f, 1.f, 1.6f, 0.01f, 4.5f, 5, 2800.f, true},
    {"PlayerCar6", Body::Car, rgba(0.1f, 0.6f, 0.3f), 1.8f, 0.75f, 4.2f, 0.2f, 0.32f, 0.2f, 2.6f, 1.55f,
     1250.f, 190.f, 260.f, 800.f, 36.f, 7.5f, 1.5f, 1.2f, 2.f, 0.05f, 0.42f, 6, 6500.f, true},
    {"PlayerCar7", Body::Sports, rgba(0.9f, 0.3f, 0.05f), 1.95f, 0.6f, 4.5f, 0.14f, 0.34f, 0.16f, 2.7f, 1.65f,
     1400.f, 230.f, 430.f, 1100.f, 34.f, 8.5f, 1.8f, 1.5f, 2.2f, 0.04f, 0.38f, 7, 7800.f, false},
    {"BombedBus", Body::Bus, rgba(0.25f, 0.25f, 0.25f), 2.5f, 2.6f, 11.f, 0.35f, 0.5f, 0.25f, 6.f, 2.1f,
     9000.f, 150.f, 2600.f, 9000.f, 32.f, 4.5f, 1.f, 1.f, 1.6f, 0.02f, 4.f, 5, 3000.f, true, true},
};

float rideHeightOf(const Design& s) { return s.wheelRadius + 0.5f * s.suspension; }

MaterialRef material(const std::string& name, Rgba color) { return MaterialLibrary::shared(name, color); }

/// The vehicle's own wheel: one unit across, axle along x, centred on the pivot (the shop's
/// wheel templates are built the same way, so a swap fits).
void buildWheel(GameObject& pivot, Rgba rim, float rimShare) {
    auto& tyre = shapes::cylinder(pivot, "Tyre", Vec3(0.f), {1.f, 0.55f, 1.f}, material("Tyre", rgba(0.08f, 0.08f, 0.08f)),
                                  {0, 0, 90});
    tyre.setTag("W3");
    auto& hub = shapes::cylinder(pivot, "Rim", {0.02f, 0, 0}, {rimShare, 0.57f, rimShare},
                                 material("Rim " + std::to_string(rim.r) + std::to_string(rim.g), rim), {0, 0, 90});
    hub.setTag("W3");
}

void addLamp(GameObject& lights, const char* name, VehicleLightType type, Vec3 at, bool front) {
    GameObject& o = lights.scene().createObject(name, &lights);
    o.transform().setLocalPosition(at);
    if (!front) o.transform().setLocalEulerAngles({0, 180, 0});
    const Rgba colour = type == VehicleLightType::BrakeLight ? rgba(1, 0.05f, 0.05f) : rgba(1, 0.97f, 0.85f);
    o.addComponentWith<Light>([&](Light& l) {
        l.type = front ? LightType::Spot : LightType::Point;
        l.color = colour;
        l.spotAngle = 50.f;
        l.range = front ? 30.f : 4.f;
        l.setEnabled(false);
    });
    auto& lens = shapes::box(o, "Lens", Vec3(0.f), {0.35f, 0.18f, 0.05f}, material(std::string(name) + " Lens", colour));
    o.addComponentWith<VehicleLight>([&](VehicleLight& v) {
        v.lightType = type;
        v.intensity = front ? 1.5f : 0.8f;
        v.range = front ? 30.f : 4.f;
        v.lamp = Ref<GameObject>(&lens);
        v.glow = colour;
    });
}

void buildBody(GameObject& chassis, const Design& s, float groundY) {
    const MaterialRef paint = material(std::string(s.name) + " Paint", s.paint);
    const MaterialRef glass = material("Glass", rgba(0.1f, 0.15f, 0.2f));
    const MaterialRef trim = material("Trim", rgba(0.15f, 0.15f, 0.15f));
    const float floorY = groundY + s.clearance;
    auto collide = [](GameObject& o) {
        o.setTag("Hi");
        o.addComponent<BoxCollider>();
        return &o;
    };
    if (s.body == Body::Bus || s.body == Body::DoubleDecker) {
        collide(shapes::box(chassis, "Body", {0, floorY + s.height * 0.5f, 0}, {s.width, s.height, s.length}, paint));
        shapes::box(chassis, "Windows", {0, floorY + s.height * 0.68f, 0.2f},
                    {s.width + 0.02f, s.height * 0.3f, s.length * 0.85f}, glass);
        shapes::box(chassis, "Windscreen", {0, floorY + s.height * 0.6f, s.length * 0.5f + 0.005f},
                    {s.width * 0.9f, s.height * 0.45f, 0.02f}, glass);
        if (s.body == Body::DoubleDecker)
            shapes::box(chassis, "UpperWindows", {0, floorY + s.height * 0.88f, 0},
                        {s.width + 0.02f, s.height * 0.14f, s.length * 0.92f}, glass);
        collide(shapes::box(chassis, "Roof", {0, floorY + s.height + 0.08f, -0.3f},
                            {s.width * 0.8f, 0.16f, s.length * 0.6f}, paint));
    } else {
        const float cabinH = s.body == Body::Sports ? 0.45f : 0.65f;
        collide(shapes::box(chassis, "Body", {0, floorY + s.height * 0.5f, 0}, {s.width, s.height, s.length}, paint));
        collide(shapes::box(chassis, "Cabin", {0, floorY + s.height + cabinH * 0.5f, -0.2f},
                            {s.width * 0.85f, cabinH, s.length * 0.5f}, paint));
        shapes::box(chassis, "Windows", {0, floorY + s.height + cabinH * 0.5f, -0.2f},
                    {s.width * 0.86f, cabinH * 0.7f, s.length * 0.45f}, glass);
        if (s.body == Body::Sports)
            shapes::box(chassis, "Spoiler", {0, floorY + s.height + 0.15f, -s.length * 0.47f}, {s.width * 0.9f, 0.05f, 0.3f},
                        trim);
    }
    shapes::box(chassis, "BumperFront", {0, floorY + 0.15f, s.length * 0.5f + 0.05f}, {s.width, 0.25f, 0.1f}, trim);
    shapes::box(chassis, "BumperRear", {0, floorY + 0.15f, -s.length * 0.5f - 0.05f}, {s.width, 0.25f, 0.1f}, trim);
    if (s.bomb) {
        auto& bomb = shapes::box(chassis, "Bomb", {0, floorY + s.height + 0.35f, 0.5f}, {0.8f, 0.5f, 1.2f},
                                 material("Bomb", rgba(0.6f, 0.f, 0.f)));
        shapes::cylinder(bomb, "Fuse", {0, 0.6f, 0}, {0.1f, 0.6f, 0.1f}, trim);
    }

    // The driver's corner: dashboard, hands on the wheel and the two needles.
    GameObject& interior = chassis.scene().createObject("Interior", &chassis);
    const float seatZ = s.length * 0.5f - (s.body == Body::Bus || s.body == Body::DoubleDecker ? 0.9f : 1.6f);
    const float dashY = floorY + std::min(s.height * 0.45f, 1.1f);
    interior.transform().setLocalPosition({-s.width * 0.25f, dashY, seatZ});
    shapes::box(interior, "Dashboard", {0, 0, 0.35f}, {s.width * 0.45f, 0.2f, 0.3f}, trim).setTag("dash");
    shapes::cylinder(interior, "SteeringWheel", {0, 0.15f, 0.1f}, {0.4f, 0.04f, 0.4f}, trim, {70, 0, 0});
    shapes::box(interior, "HandLeft", {-0.15f, 0.18f, 0.08f}, {0.08f, 0.08f, 0.1f}, material("Skin", rgba(0.9f, 0.7f, 0.55f)))
        .setTag("hands");
    shapes::box(interior, "HandRight", {0.15f, 0.18f, 0.08f}, {0.08f, 0.08f, 0.1f}, material("Skin", rgba(0.9f, 0.7f, 0.55f)))
        .setTag("hands");
    if (s.dashboard) {
        const MaterialRef needle = material("Needle", rgba(1, 0.2f, 0.1f));
        shapes::box(interior, "SpeedNeedle", {-0.08f, 0.11f, 0.3f}, {0.01f, 0.07f, 0.01f}, needle).setTag("light");
        shapes::box(interior, "RpmNeedle", {0.08f, 0.11f, 0.3f}, {0.01f, 0.07f, 0.01f}, needle).setTag("light1");
    }
}

void buildVehicle(GameObject& root, const Design& s) {
    root.setTag("Player");
    const float groundY = -rideHeightOf(s);
    root.addComponentWith<Rigidbody>([&](Rigidbody& rb) {
        rb.setMass(s.mass);
        rb.setAngularDrag(0.1f);
    });
    root.addComponentWith<VehicleController>([&](VehicleController& v) {
        v.maximumSpeed = s.maxSpeed;
        v.engineTorque = s.torque;
        v.brakeTorque = s.brake;
        v.maxSteerAngle = s.steerAngle;
        v.lateralGrip = s.lateralGrip;
        v.steeringAssistStrength = s.steeringAssist;
        v.brakingAssistStrength = s.brakingAssist;
        v.frictionSlip = s.grip;
        v.rollInfluence = s.roll;
        v.aeroDrag = s.drag;
        v.gearboxTuning.gears = s.gears;
        v.gearboxTuning.maxRpm = s.maxRpm;
        for (int g = 0; g < s.gears; ++g)
            v.gearboxTuning.gearTop[static_cast<std::size_t>(g)] = 0.2f + 0.8f * static_cast<float>(g) / (s.gears - 1);
    });
    Scene& scene = root.scene();
    // Low and between the axles: a tall bus stays on its wheels on a quick lane change.
    GameObject& com = scene.createObject("COM", &root);
    com.transform().setLocalPosition({0, groundY + s.wheelRadius * 0.9f, 0});

    GameObject& chassis = scene.createObject("Chassis", &root);
    buildBody(chassis, s, groundY);

    GameObject& lights = scene.createObject("Lights", &root);
    const float lampY = groundY + s.clearance + 0.45f;
    const float lampX = s.width * 0.5f - 0.3f;
    const float front = s.length * 0.5f + 0.03f;
    addLamp(lights, "HeadlightL", VehicleLightType::Headlight, {-lampX, lampY, front}, true);
    addLamp(lights, "HeadlightR", VehicleLightType::Headlight, {lampX, lampY, front}, true);
    addLamp(lights, "BrakeLightL", VehicleLightType::BrakeLight, {-lampX, lampY + 0.2f, -front}, false);
    addLamp(lights, "BrakeLightR", VehicleLightType::BrakeLight, {lampX, lampY + 0.2f, -front}, false);
    addLamp(lights, "ReverseLight", VehicleLightType::ReverseLight, {0, lampY, -front}, false);

    GameObject& colliders = scene.createObject("Wheel Colliders", &root);
    GameObject& models = scene.createObject("Wheels", &root);
    struct Corner {
        const char* name;
        float x, z;
        bool front;
    };
    const float hx = s.track * 0.5f, hz = s.wheelbase * 0.5f;
    const Corner corners[] = {{"FL", -hx, hz, true}, {"FR", hx, hz, true}, {"RL", -hx, -hz, false}, {"RR", hx, -hz, false}};
    for (const Corner& c : corners) {
        GameObject& model = scene.createObject(std::string("Wheel") + c.name, &models);
        model.transform().setLocalPosition({c.x, -0.5f * s.suspension, c.z});
        // Left wheels are the right ones turned round, so their hubs face outwards too.
        if (c.x < 0.f) model.transform().setLocalEulerAngles({0, 180, 0});
        model.transform().setLocalScale(Vec3(s.wheelRadius * 2.f));
        buildWheel(model, rgba(0.75f, 0.75f, 0.78f), 0.62f);

        GameObject& wc = scene.createObject(c.name, &colliders);
        wc.transform().setLocalPosition({c.x, 0.f, c.z});
        wc.addComponentWith<WheelCollider>([&](WheelCollider& w) {
            w.radius = s.wheelRadius;
            w.suspensionDistance = s.suspension;
            w.steers = c.front;
            w.driven = !c.front;
            w.handbrake = !c.front;
            w.model = Ref<GameObject>(&model);
        });
    }
}

}  // namespace

const std::vector<PlayerVehicleInfo>& playerVehicles() {
    static const std::vector<PlayerVehicleInfo> list = [] {
        std::vector<PlayerVehicleInfo> out;
        for (const Design& s : kDesigns) out.push_back({s.name, rideHeightOf(s), "Chassis/Body", 0});
        return out;
    }();
    return list;
}

void registerPlayerVehicles(std::function<void(GameObject& root)> extra) {
    for (const Design& s : kDesigns) {
        const Design* design = &s;
        Templates::add(s.name, [design, extra](GameObject& root) {
            buildVehicle(root, *design);
            if (extra) extra(root);
        });
    }
    // The horn plays the run's siren once the bought siren is switched on.
    if (RunSettings::instance().sirenClip) VehicleSettings::instance().sirenClip = RunSettings::instance().sirenClip;
}

}  // namespace bl::scenes
