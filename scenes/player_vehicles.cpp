#include "scenes/player_vehicles.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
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
//   BombedBus    bomb-mode city bus   150        -   not sold: bomb mode always drives it;
//                                                     twice the city bus's pull

enum class Body { Bus, DoubleDecker, Car, Sports };

struct Design {
    const char* name = "";
    Body body = Body::Bus;
    /// The body's own paint (scheme 0 of its paint).
    Rgba paint = colors::white;
    // Shape, metres: the body's width, its height from its floor and its length; the floor's
    // height above the road.
    float width = 0.f;
    float height = 0.f;
    float length = 0.f;
    float clearance = 0.f;
    // Running gear, metres: wheel radius, suspension travel, axle to axle, wheel to wheel.
    float wheelRadius = 0.f;
    float suspension = 0.f;
    float wheelbase = 0.f;
    float track = 0.f;
    // Handling, as VehicleController takes it: kilograms, km/h, engine and per-wheel brake
    // torque, steering lock in degrees.
    float mass = 0.f;
    float maxSpeed = 0.f;
    float torque = 0.f;
    float brake = 0.f;
    float steerAngle = 0.f;
    /// Sideways acceleration (m/s²) that full steering asks for at speed: on a circuit (the
    /// template's), and on the highway, where a tap of the steering is a lane change.
    float lateralGrip = 0.f;
    float highwayGrip = 0.f;
    /// Where the handling and brake upgrades start (they raise both towards 4).
    float steeringAssist = 0.f;
    float brakingAssist = 0.f;
    /// Tyre friction coefficient, body lean in corners (0 none), air drag in N per (m/s)².
    float grip = 0.f;
    float roll = 0.f;
    float drag = 0.f;
    int gears = 5;
    float maxRpm = 0.f;
    /// A dashboard with needles inside the cabin.
    bool dashboard = false;
    /// The bomb-mode bus, never sold.
    bool bomb = false;
};

// Buses turn in gently and hold on; cars turn in sharply. On the highway every one of them
// moves over a lane for a tap of the steering of under half a second (highwayGrip); a circuit
// keeps the gentler grip its computer drivers are tuned for (lateralGrip). The assists start
// low so that the handling and brake upgrades are felt (they raise both towards 4).
constexpr Design kCityBus{.name = "PlayerCar1",
                          .body = Body::Bus,
                          .paint = rgba(0.95f, 0.75f, 0.1f),
                          .width = 2.5f,
                          .height = 2.6f,
                          .length = 11.f,
                          .clearance = 0.35f,
                          .wheelRadius = 0.5f,
                          .suspension = 0.25f,
                          .wheelbase = 6.f,
                          .track = 2.1f,
                          .mass = 9000.f,
                          .maxSpeed = 150.f,
                          .torque = 2600.f,
                          .brake = 9000.f,
                          .steerAngle = 32.f,
                          .lateralGrip = 4.5f,
                          .highwayGrip = 12.f,
                          .steeringAssist = 1.f,
                          .brakingAssist = 1.f,
                          .grip = 1.6f,
                          .roll = 0.02f,
                          .drag = 4.f,
                          .gears = 5,
                          .maxRpm = 3000.f,
                          .dashboard = true};

/// The bomb-mode bus is the city bus with its name, paint and bomb, and an engine that pulls
/// it from the put-back's walking pace past the bomb's 80 km/h in about three seconds: one hit
/// costs margin, not the run.
constexpr Design bombVersion(Design d) {
    d.name = "BombedBus";
    d.paint = rgba(0.25f, 0.25f, 0.25f);
    d.bomb = true;
    d.mass = 9000.f;
    d.torque = 5600.f;
    return d;
}

/// Every vehicle of the catalogue, in its order, and the bomb bus last.
const Design kDesigns[] = {
    kCityBus,
    {.name = "PlayerCar2",
     .body = Body::Bus,
     .paint = rgba(0.85f, 0.85f, 0.9f),
     .width = 2.1f,
     .height = 2.f,
     .length = 6.2f,
     .clearance = 0.3f,
     .wheelRadius = 0.4f,
     .suspension = 0.22f,
     .wheelbase = 3.6f,
     .track = 1.8f,
     .mass = 3000.f,
     .maxSpeed = 165.f,
     .torque = 650.f,
     .brake = 2400.f,
     .steerAngle = 34.f,
     .lateralGrip = 5.5f,
     .highwayGrip = 13.f,
     .steeringAssist = 1.2f,
     .brakingAssist = 1.f,
     .grip = 1.8f,
     .roll = 0.03f,
     .drag = 1.6f,
     .gears = 5,
     .maxRpm = 4500.f,
     .dashboard = true},
    {.name = "PlayerCar3",
     .body = Body::Bus,
     .paint = rgba(1.f, 0.82f, 0.f),
     .width = 2.45f,
     .height = 2.5f,
     .length = 10.f,
     .clearance = 0.35f,
     .wheelRadius = 0.5f,
     .suspension = 0.25f,
     .wheelbase = 5.6f,
     .track = 2.05f,
     .mass = 8500.f,
     .maxSpeed = 150.f,
     .torque = 2400.f,
     .brake = 8500.f,
     .steerAngle = 32.f,
     .lateralGrip = 4.5f,
     .highwayGrip = 12.f,
     .steeringAssist = 1.f,
     .brakingAssist = 1.1f,
     .grip = 1.6f,
     .roll = 0.02f,
     .drag = 3.8f,
     .gears = 5,
     .maxRpm = 3000.f,
     .dashboard = true},
    {.name = "PlayerCar4",
     .body = Body::Bus,
     .paint = rgba(0.2f, 0.35f, 0.8f),
     .width = 2.55f,
     .height = 2.9f,
     .length = 12.f,
     .clearance = 0.4f,
     .wheelRadius = 0.52f,
     .suspension = 0.25f,
     .wheelbase = 6.6f,
     .track = 2.15f,
     .mass = 11000.f,
     .maxSpeed = 175.f,
     .torque = 3600.f,
     .brake = 11000.f,
     .steerAngle = 30.f,
     .lateralGrip = 4.8f,
     .highwayGrip = 12.f,
     .steeringAssist = 1.1f,
     .brakingAssist = 1.1f,
     .grip = 1.7f,
     .roll = 0.02f,
     .drag = 3.6f,
     .gears = 6,
     .maxRpm = 3200.f,
     .dashboard = true},
    {.name = "PlayerCar5",
     .body = Body::DoubleDecker,
     .paint = rgba(0.8f, 0.1f, 0.1f),
     .width = 2.55f,
     .height = 4.f,
     .length = 10.5f,
     .clearance = 0.35f,
     .wheelRadius = 0.5f,
     .suspension = 0.25f,
     .wheelbase = 5.8f,
     .track = 2.1f,
     .mass = 10500.f,
     .maxSpeed = 140.f,
     .torque = 2800.f,
     .brake = 10000.f,
     .steerAngle = 30.f,
     .lateralGrip = 4.f,
     .highwayGrip = 11.5f,
     .steeringAssist = 1.f,
     .brakingAssist = 1.f,
     .grip = 1.6f,
     .roll = 0.01f,
     .drag = 4.5f,
     .gears = 5,
     .maxRpm = 2800.f,
     .dashboard = true},
    {.name = "PlayerCar6",
     .body = Body::Car,
     .paint = rgba(0.1f, 0.6f, 0.3f),
     .width = 1.8f,
     .height = 0.75f,
     .length = 4.2f,
     .clearance = 0.2f,
     .wheelRadius = 0.32f,
     .suspension = 0.2f,
     .wheelbase = 2.6f,
     .track = 1.55f,
     .mass = 1250.f,
     .maxSpeed = 190.f,
     .torque = 260.f,
     .brake = 800.f,
     .steerAngle = 36.f,
     .lateralGrip = 7.5f,
     .highwayGrip = 14.f,
     .steeringAssist = 1.5f,
     .brakingAssist = 1.2f,
     .grip = 2.f,
     .roll = 0.05f,
     .drag = 0.42f,
     .gears = 6,
     .maxRpm = 6500.f,
     .dashboard = true},
    {.name = "PlayerCar7",
     .body = Body::Sports,
     .paint = rgba(0.9f, 0.3f, 0.05f),
     .width = 1.95f,
     .height = 0.6f,
     .length = 4.5f,
     .clearance = 0.14f,
     .wheelRadius = 0.34f,
     .suspension = 0.16f,
     .wheelbase = 2.7f,
     .track = 1.65f,
     .mass = 1400.f,
     .maxSpeed = 230.f,
     .torque = 430.f,
     .brake = 1100.f,
     .steerAngle = 34.f,
     .lateralGrip = 8.5f,
     .highwayGrip = 15.f,
     .steeringAssist = 1.8f,
     .brakingAssist = 1.5f,
     .grip = 2.2f,
     .roll = 0.04f,
     .drag = 0.38f,
     .gears = 7,
     .maxRpm = 7800.f,
     .dashboard = false},
    bombVersion(kCityBus),
};

float rideHeightOf(const Design& s) { return s.wheelRadius + 0.5f * s.suspension; }

MaterialRef material(const std::string& name, Rgba color) { return MaterialLibrary::shared(name, color); }

/// The vehicle's own wheel: one unit across, axle along x, centred on the pivot (the shop's
/// wheel templates are built the same way, so a swap fits).
void buildWheel(GameObject& pivot, Rgba rim, float rimShare) {
    auto& tyre = shapes::cylinder(pivot, "Tyre", Vec3(0.f), {1.f, 0.55f, 1.f},
                                  material("Tyre", rgba(0.08f, 0.08f, 0.08f)), {0, 0, 90});
    tyre.setTag("W3");
    auto& hub = shapes::cylinder(pivot, "Rim", {0.02f, 0, 0}, {rimShare, 0.57f, rimShare},
                                 material("Rim " + std::to_string(rim.r) + std::to_string(rim.g), rim), {0, 0, 90});
    hub.setTag("W3");
}

void addLamp(GameObject& lights, const char* name, VehicleLightType type, Vec3 at, bool front, float groundY) {
    GameObject& o = lights.scene().createObject(name, &lights);
    o.transform().setLocalPosition(at);
    // Headlamps dip a little to the road, as a real low beam does.
    o.transform().setLocalEulerAngles(front ? Vec3{6.f, 0.f, 0.f} : Vec3{0.f, 180.f, 0.f});
    const Rgba colour = type == VehicleLightType::BrakeLight ? rgba(1, 0.05f, 0.05f) : rgba(1, 0.97f, 0.85f);
    o.addComponentWith<Light>([&](Light& l) {
        l.type = front ? LightType::Spot : LightType::Point;
        l.color = colour;
        l.spotAngle = 50.f;
        l.range = front ? 30.f : 4.f;
        l.setEnabled(false);
    });
    // Unlit the lens shows a darker glass of its colour; the lamp makes it glow when on.
    const float unlit = front ? 0.8f : 0.55f;
    const Rgba glass = rgba(colour.r * unlit, colour.g * unlit, colour.b * unlit);
    auto& lens = shapes::slab(o, "Lens", Vec3(0.f), {{0.42f, 0.2f, 0.08f}, 0.03f, 1.f, 0.f, 0.f},
                              material(std::string(name) + " Lens", glass));
    GameObject* pool = nullptr;
    if (front) {
        // The low beam's spot on the road ahead, from the lamp down to the tarmac.
        static const MaterialRef beam = [] {
            MaterialRef m = MaterialLibrary::shared("Beam", rgba(1.f, 0.95f, 0.8f, 0.2f));
            m->setEmissionColor(rgba(0.55f, 0.52f, 0.45f));
            m->setSoftEdge(true);
            return m;
        }();
        pool = &shapes::plane(lights, std::string(name) + "Pool", {at.x * 0.6f, groundY + 0.06f, at.z + 9.f},
                              {3.4f, 1.f, 15.f}, beam);
        pool->setActive(false);
    }
    o.addComponentWith<VehicleLight>([&](VehicleLight& v) {
        v.lightType = type;
        v.pool = Ref<GameObject>(pool);
        v.intensity = front ? 1.5f : 0.8f;
        v.range = front ? 30.f : 4.f;
        v.lamp = Ref<GameObject>(&lens);
        v.glow = colour;
    });
}

/// Dark arches round the wheels, cut into the body's sides: a trim disc behind each wheel,
/// a little larger than the tyre, shows as an arch where the body comes down over the wheel.
void addArches(GameObject& chassis, const Design& s, float groundY, const MaterialRef& trim) {
    const float hz = s.wheelbase * 0.5f;
    const float y = groundY + s.wheelRadius;
    for (float z : {-hz, hz})
        shapes::cylinder(chassis, "WheelArch", {0.f, y, z},
                         {s.wheelRadius * 2.35f, s.width + 0.03f, s.wheelRadius * 2.35f}, trim, {0, 0, 90});
}

/// Pillars splitting a window band into panes, both sides: black, as the glazing of a modern
/// bus is, so every paint scheme goes with them.
void addPillars(GameObject& chassis, const MaterialRef& trim, float halfWidth, float y, float height, float from,
                float to, int panes) {
    const float step = (to - from) / static_cast<float>(panes);
    for (int i = 0; i <= panes; ++i) {
        const float z = from + step * static_cast<float>(i);
        for (float side : {-1.f, 1.f})
            shapes::box(chassis, "Pillar", {side * halfWidth, y, z}, {0.06f, height, 0.14f}, trim);
    }
}

void addMirrors(GameObject& chassis, float halfWidth, float y, float z, const MaterialRef& trim) {
    for (float side : {-1.f, 1.f}) {
        shapes::box(chassis, "MirrorArm", {side * (halfWidth + 0.12f), y, z}, {0.25f, 0.04f, 0.04f}, trim);
        shapes::box(chassis, "Mirror", {side * (halfWidth + 0.25f), y - 0.08f, z}, {0.06f, 0.28f, 0.16f}, trim);
    }
}

void buildBody(GameObject& chassis, const Design& s, float groundY) {
    const MaterialRef paint = material(std::string(s.name) + " Paint", s.paint);
    const MaterialRef glass = material("Glass", rgba(0.08f, 0.12f, 0.17f));
    const MaterialRef trim = material("Trim", rgba(0.12f, 0.12f, 0.13f));
    const MaterialRef chrome = material("Chrome", rgba(0.7f, 0.72f, 0.75f));
    const MaterialRef stripe = material("Stripe", rgba(0.95f, 0.95f, 0.93f));
    const float floorY = groundY + s.clearance;
    // Each paintable part keeps the collider it always had, sized in metres.
    auto collide = [](GameObject& o, Vec3 size) {
        o.setTag("Hi");
        o.addComponent<BoxCollider>(size);
        return &o;
    };
    const float halfW = s.width * 0.5f;
    if (s.body == Body::Bus || s.body == Body::DoubleDecker) {
        const Vec3 size{s.width, s.height, s.length};
        collide(
            shapes::slab(chassis, "Body", {0, floorY + s.height * 0.5f, 0}, {size, 0.14f, 0.97f, 0.08f, 0.f}, paint),
            size);
        const float bandY = floorY + s.height * 0.66f, bandH = s.height * 0.3f;
        const float bandFrom = -s.length * 0.46f, bandTo = s.length * 0.36f;
        shapes::box(chassis, "Windows", {0, bandY, (bandFrom + bandTo) * 0.5f},
                    {s.width * 0.985f + 0.03f, bandH, bandTo - bandFrom}, glass);
        addPillars(chassis, trim, halfW * 0.985f + 0.02f, bandY, bandH, bandFrom, bandTo, s.length > 8.f ? 6 : 3);
        // The big flat windscreen and the driver's door glass beside it.
        shapes::box(chassis, "Windscreen", {0, floorY + s.height * 0.58f, s.length * 0.5f - 0.02f},
                    {s.width * 0.88f, s.height * 0.5f, 0.06f}, glass);
        shapes::box(chassis, "DoorGlass", {halfW + 0.005f, floorY + s.height * 0.5f, s.length * 0.43f},
                    {0.02f, s.height * 0.62f, s.length * 0.09f}, glass);
        shapes::box(chassis, "RearWindow", {0, bandY, -s.length * 0.5f + 0.02f}, {s.width * 0.8f, bandH * 0.9f, 0.06f},
                    glass);
        // The destination sign over the windscreen glows like the real one.
        auto& sign = shapes::box(chassis, "DestinationSign", {0, floorY + s.height * 0.92f, s.length * 0.5f - 0.01f},
                                 {s.width * 0.7f, s.height * 0.08f, 0.06f}, material("Sign", rgba(0.1f, 0.08f, 0.02f)));
        if (auto* r = sign.getComponent<MeshRenderer>())
            r->sharedMaterial()->setEmissionColor(rgba(0.9f, 0.55f, 0.05f));
        if (s.body == Body::DoubleDecker) {
            const float upperY = floorY + s.height * 0.88f, upperH = s.height * 0.14f;
            shapes::box(chassis, "UpperWindows", {0, upperY, 0}, {s.width * 0.97f + 0.04f, upperH, s.length * 0.92f},
                        glass);
            addPillars(chassis, trim, halfW * 0.97f + 0.03f, upperY, upperH, -s.length * 0.46f, s.length * 0.46f, 6);
        }
        // A livery stripe under the windows.
        shapes::box(chassis, "Stripe", {0, floorY + s.height * 0.44f, 0}, {s.width + 0.02f, 0.12f, s.length * 0.9f},
                    stripe);
        const Vec3 roof{s.width * 0.8f, 0.16f, s.length * 0.6f};
        collide(shapes::slab(chassis, "Roof", {0, floorY + s.height + 0.08f, -0.3f}, {roof, 0.06f, 0.9f, 0.1f, 0.1f},
                             paint),
                roof);
        addMirrors(chassis, halfW, floorY + s.height * 0.72f, s.length * 0.5f - 0.2f, trim);
    } else {
        const bool sports = s.body == Body::Sports;
        const float cabinH = sports ? 0.45f : 0.65f;
        const Vec3 size{s.width, s.height, s.length};
        collide(shapes::slab(chassis, "Body", {0, floorY + s.height * 0.5f, 0},
                             {size, 0.16f, 0.94f, sports ? 0.3f : 0.18f, 0.14f}, paint),
                size);
        const Vec3 cabin{s.width * 0.85f, cabinH, s.length * 0.5f};
        const float cabinY = floorY + s.height + cabinH * 0.5f;
        collide(shapes::slab(
                    chassis, "Cabin", {0, cabinY, -0.2f},
                    {cabin, 0.06f, 0.78f, cabin.z * (sports ? 0.45f : 0.3f), cabin.z * (sports ? 0.35f : 0.2f)}, paint),
                cabin);
        // The glass house sits just proud of the cabin below its roof, so the paint above it
        // reads as the roof and the pillars.
        shapes::slab(chassis, "Windows", {0, cabinY - cabinH * 0.12f, -0.2f},
                     {{s.width * 0.865f, cabinH * 0.62f, s.length * 0.5f + 0.02f},
                      0.04f,
                      0.84f,
                      cabin.z * (sports ? 0.42f : 0.27f),
                      cabin.z * (sports ? 0.32f : 0.18f)},
                     glass);
        addPillars(chassis, trim, s.width * 0.4f, cabinY - cabinH * 0.12f, cabinH * 0.62f, -0.25f, -0.15f, 1);
        if (sports)
            shapes::slab(chassis, "Spoiler", {0, floorY + s.height + 0.15f, -s.length * 0.47f},
                         {{s.width * 0.9f, 0.05f, 0.3f}, 0.02f, 1.f, 0.f, 0.f}, trim);
        addMirrors(chassis, s.width * 0.42f, floorY + s.height + 0.12f, s.length * 0.5f - s.length * 0.35f, trim);
    }
    addArches(chassis, s, groundY, trim);
    shapes::slab(chassis, "BumperFront", {0, floorY + 0.15f, s.length * 0.5f + 0.05f},
                 {{s.width * 1.01f, 0.28f, 0.22f}, 0.07f, 0.96f, 0.f, 0.f}, trim);
    shapes::slab(chassis, "BumperRear", {0, floorY + 0.15f, -s.length * 0.5f - 0.05f},
                 {{s.width * 1.01f, 0.28f, 0.22f}, 0.07f, 0.96f, 0.f, 0.f}, trim);
    shapes::box(chassis, "Grille", {0, floorY + 0.42f, s.length * 0.5f + 0.01f}, {s.width * 0.45f, 0.22f, 0.04f},
                chrome);
    shapes::blobShadow(chassis, groundY, {s.width * 1.25f, s.length * 1.12f});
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
    // The driver's eye, over the wheel and just back from it: the seat view of the run camera,
    // looking out through the windscreen over the dashboard, close enough under the windscreen's
    // top that the destination sign above it stays out of the picture.
    if (GameObject* root = chassis.parent()) {
        GameObject& eye = chassis.scene().createObject("CameraFirstPerson", root);
        eye.transform().setLocalPosition(chassis.transform().localPosition() +
                                         Vec3{-s.width * 0.25f, dashY + 0.45f, seatZ - 0.15f});
    }
    shapes::box(interior, "Dashboard", {0, 0, 0.35f}, {s.width * 0.45f, 0.2f, 0.3f}, trim).setTag("dash");
    shapes::cylinder(interior, "SteeringWheel", {0, 0.15f, 0.1f}, {0.4f, 0.04f, 0.4f}, trim, {70, 0, 0});
    shapes::box(interior, "HandLeft", {-0.15f, 0.18f, 0.08f}, {0.08f, 0.08f, 0.1f},
                material("Skin", rgba(0.9f, 0.7f, 0.55f)))
        .setTag("hands");
    shapes::box(interior, "HandRight", {0.15f, 0.18f, 0.08f}, {0.08f, 0.08f, 0.1f},
                material("Skin", rgba(0.9f, 0.7f, 0.55f)))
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
    const bool bus = s.body == Body::Bus || s.body == Body::DoubleDecker;
    // Low and between the axles: a tall bus stays on its wheels on a quick lane change.
    GameObject& com = scene.createObject("COM", &root);
    com.transform().setLocalPosition({0, groundY + s.wheelRadius * 0.9f, 0});

    GameObject& chassis = scene.createObject("Chassis", &root);
    buildBody(chassis, s, groundY);

    // The run's chase view, behind and above: high enough that the line of sight over the back
    // edge of the roof meets the road a little past the nose, so the car right ahead shows above
    // the vehicle rather than behind it. A double-decker gets a higher camera looking down more
    // steeply than a car; none sits lower than a bus driver would want to see over traffic.
    {
        const float top = s.clearance + s.height;  // above the road
        const float back = 0.5f * s.length + 10.f;
        const float sight = top * (s.length + 14.f) / (s.length + 4.f) + 2.5f;
        const float height = std::max(bus ? 7.5f : 5.5f, sight);
        GameObject& chase = scene.createObject("CameraChase", &root);
        const Vec3 eye{0.f, groundY + height, -back};
        const Vec3 aim{0.f, groundY + 1.5f, 0.5f * s.length + 20.f};
        chase.transform().setLocalPosition(eye);
        chase.transform().setLocalRotation(lookRotation(aim - eye));
    }

    GameObject& lights = scene.createObject("Lights", &root);
    // Lamps sit inside the body's sides and below its top, whatever its height.
    const float floorY = groundY + s.clearance;
    const float lampY = floorY + std::min(0.45f, s.height * 0.45f);
    const float brakeY = floorY + std::min(0.65f, s.height * 0.72f);
    const float lampX = s.width * 0.5f - 0.3f;
    const float front = s.length * 0.5f + 0.03f;
    addLamp(lights, "HeadlightL", VehicleLightType::Headlight, {-lampX, lampY, front}, true, groundY);
    addLamp(lights, "HeadlightR", VehicleLightType::Headlight, {lampX, lampY, front}, true, groundY);
    addLamp(lights, "BrakeLightL", VehicleLightType::BrakeLight, {-lampX, brakeY, -front}, false, groundY);
    addLamp(lights, "BrakeLightR", VehicleLightType::BrakeLight, {lampX, brakeY, -front}, false, groundY);
    addLamp(lights, "ReverseLight", VehicleLightType::ReverseLight, {0, lampY, -front}, false, groundY);
    // Tail lamps burn dimly all the time, so the vehicle reads from behind at night; the brake
    // lamps beside them flare when braking.
    static const MaterialRef tail = [] {
        MaterialRef m = MaterialLibrary::shared("TailLamp", rgba(0.5f, 0.03f, 0.03f));
        m->setEmissionColor(rgba(0.55f, 0.02f, 0.02f));
        return m;
    }();
    for (float side : {-1.f, 1.f})
        shapes::box(
            lights, "TailLamp",
            bus ? Vec3{side * (lampX + 0.05f), lampY + 0.42f, -front} : Vec3{side * (lampX - 0.36f), brakeY, -front},
            {0.3f, 0.16f, 0.05f}, tail);

    GameObject& colliders = scene.createObject("Wheel Colliders", &root);
    GameObject& models = scene.createObject("Wheels", &root);
    struct Corner {
        const char* name;
        float x, z;
        bool front;
    };
    const float hx = s.track * 0.5f, hz = s.wheelbase * 0.5f;
    const Corner corners[] = {
        {"FL", -hx, hz, true}, {"FR", hx, hz, true}, {"RL", -hx, -hz, false}, {"RR", hx, -hz, false}};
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

bool buildVehicleLook(GameObject& root, const std::string& templateName) {
    const Design* design = nullptr;
    for (const Design& d : kDesigns)
        if (templateName == d.name) design = &d;
    if (!design) return false;
    const Design& s = *design;
    // Built as the vehicle is, about the wheel mounts, which stand rideHeight above the ground.
    GameObject& mount = root.scene().createObject("Mount", &root);
    mount.transform().setLocalPosition({0.f, rideHeightOf(s), 0.f});
    GameObject& chassis = root.scene().createObject("Chassis", &mount);
    buildBody(chassis, s, -rideHeightOf(s));
    GameObject& models = root.scene().createObject("Wheels", &mount);
    const float hx = s.track * 0.5f, hz = s.wheelbase * 0.5f;
    for (const Vec2 corner : {Vec2(-hx, hz), Vec2(hx, hz), Vec2(-hx, -hz), Vec2(hx, -hz)}) {
        GameObject& model = root.scene().createObject("Wheel", &models);
        model.transform().setLocalPosition({corner.x, -0.5f * s.suspension, corner.y});
        if (corner.x < 0.f) model.transform().setLocalEulerAngles({0, 180, 0});
        model.transform().setLocalScale(Vec3(s.wheelRadius * 2.f));
        buildWheel(model, rgba(0.75f, 0.75f, 0.78f), 0.62f);
    }
    return true;
}

const std::vector<PlayerVehicleInfo>& playerVehicles() {
    static const std::vector<PlayerVehicleInfo> list = [] {
        std::vector<PlayerVehicleInfo> out;
        for (const Design& s : kDesigns)
            out.push_back({s.name, rideHeightOf(s), "Chassis/Body", 0, s.highwayGrip, s.lateralGrip, s.maxSpeed});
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
