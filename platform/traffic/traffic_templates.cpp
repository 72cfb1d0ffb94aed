#include "platform/traffic/traffic_templates.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/shapes.h"
#include "platform/traffic/road_generator.h"
#include "platform/traffic/traffic_car.h"

namespace bl {
namespace {

struct CarShape {
    const char* name;
    Vec3 size;        // collider: width, height, length
    float cabinFrom;  // where the glass house starts, as a share of the length from the back
    float cabinTo;
    float cabinHeight;
    Rgba paint;
};

// Widths of about two metres: see the lane width in highway.h for why.
constexpr CarShape kCars[] = {
    {"TrafficCar1", {2.0f, 1.45f, 4.4f}, 0.25f, 0.75f, 0.55f, {0.75f, 0.1f, 0.1f, 1.f}},   // saloon
    {"TrafficCar2", {2.0f, 1.9f, 4.8f}, 0.1f, 0.8f, 0.7f, {0.15f, 0.3f, 0.7f, 1.f}},       // estate / van
    {"TrafficCar3", {2.1f, 2.9f, 8.0f}, 0.8f, 0.98f, 0.0f, {0.9f, 0.9f, 0.88f, 1.f}},      // box truck
    {"TrafficCar4", {1.9f, 1.4f, 4.0f}, 0.3f, 0.7f, 0.5f, {0.95f, 0.75f, 0.1f, 1.f}},      // taxi
};

void buildTrafficCar(GameObject& root, const CarShape& shape) {
    root.setTag("Traffic");
    root.setLayer(kTrafficLayer);
    auto* body = root.addComponent<Rigidbody>();
    body->setMass(1200.f);
    body->setKinematic(true);
    float bodyHeight = shape.size.y - shape.cabinHeight;
    root.addComponent<BoxCollider>(shape.size, Vec3{0.f, shape.size.y * 0.5f, 0.f});

    // A larger volume around the car, so other systems can notice a vehicle coming close
    // without touching it; the near-miss rays ignore it.
    GameObject& zone = root.scene().createObject("TrafficZone", &root);
    zone.setTag("Traffic");
    zone.setLayer(kTrafficLayer);
    auto* trigger = zone.addComponent<BoxCollider>(shape.size + Vec3{2.f, 0.5f, 3.f}, Vec3{0.f, shape.size.y * 0.5f, 0.f});
    trigger->setTrigger(true);

    MaterialRef paint = MaterialLibrary::shared(std::string("Traffic/") + shape.name, shape.paint);
    MaterialRef glass = MaterialLibrary::shared("Traffic/Glass", rgba(0.15f, 0.2f, 0.25f));
    MaterialRef tyre = MaterialLibrary::shared("Traffic/Tyre", rgba(0.06f, 0.06f, 0.06f));
    MaterialRef lamp = MaterialLibrary::shared("Traffic/TailLamp", rgba(0.9f, 0.05f, 0.05f));
    MaterialRef head = MaterialLibrary::shared("Traffic/HeadLamp", rgba(1.f, 1.f, 0.85f));
    const float len = shape.size.z;
    shapes::box(root, "Body", {0.f, 0.3f + (bodyHeight - 0.3f) * 0.5f, 0.f}, {shape.size.x, bodyHeight - 0.3f, len}, paint);
    if (shape.cabinHeight > 0.f) {
        float from = -len * 0.5f + len * shape.cabinFrom, to = -len * 0.5f + len * shape.cabinTo;
        shapes::box(root, "Cabin", {0.f, bodyHeight + shape.cabinHeight * 0.5f, (from + to) * 0.5f},
                    {shape.size.x * 0.9f, shape.cabinHeight, to - from}, glass);
    } else {
        // A truck: cab in front of the box.
        shapes::box(root, "Cab", {0.f, 1.2f, len * 0.5f - 0.9f}, {shape.size.x, 1.8f, 1.8f}, paint);
        shapes::box(root, "Windscreen", {0.f, 1.6f, len * 0.5f + 0.01f}, {shape.size.x * 0.8f, 0.6f, 0.05f}, glass);
    }
    for (float side : {-1.f, 1.f}) {
        for (float end : {-1.f, 1.f})
            shapes::cylinder(root, "Wheel", {side * (shape.size.x * 0.5f - 0.15f), 0.35f, end * (len * 0.5f - 0.9f)},
                             {0.7f, 0.3f, 0.7f}, tyre, {0.f, 0.f, 90.f});
        shapes::box(root, "TailLamp", {side * (shape.size.x * 0.5f - 0.3f), bodyHeight * 0.7f, -len * 0.5f - 0.02f},
                    {0.4f, 0.15f, 0.05f}, lamp);
        shapes::box(root, "HeadLamp", {side * (shape.size.x * 0.5f - 0.3f), bodyHeight * 0.6f, len * 0.5f + 0.02f},
                    {0.35f, 0.15f, 0.05f}, head);
    }
    root.addComponent<TrafficCar>();
}

void buildExplosion(GameObject& root) {
    auto* fire = root.addComponent<ParticleSystem>();
    fire->loop = false;
    fire->duration = 1.5f;
    fire->startLifetime = 1.2f;
    fire->startSize = 2.5f;
    fire->startSpeed = 8.f;
    fire->startColor = rgba(1.f, 0.55f, 0.1f);
    fire->emission.rateOverTime = 0.f;
    fire->emission.burstCount = 80;
    auto* flash = root.addComponent<Light>(LightType::Point, rgba(1.f, 0.6f, 0.2f), 8.f);
    flash->range = 30.f;
    static const AudioClipRef boom = AudioClip::noise("Explosion", 1.4, 0.9f, 7);
    auto* sound = root.addComponent<AudioSource>(boom, false, 1.f);
    sound->playOnAwake = true;
    root.scene().destroy(root, 4.0);
}

void buildSirenLamps(GameObject& root) {
    MaterialRef red = MaterialLibrary::shared("Siren/Red", rgba(1.f, 0.1f, 0.1f));
    MaterialRef blue = MaterialLibrary::shared("Siren/Blue", rgba(0.1f, 0.3f, 1.f));
    // Two lamp parts, left and right of the middle: the siren fitting takes mesh part 0 and 1.
    GameObject& left = shapes::box(root, "LampLeft", {-0.25f, 0.f, 0.f}, {0.35f, 0.18f, 0.25f}, red);
    GameObject& right = shapes::box(root, "LampRight", {0.25f, 0.f, 0.f}, {0.35f, 0.18f, 0.25f}, blue);
    left.addComponent<Light>(LightType::Point, rgba(1.f, 0.1f, 0.1f), 2.f)->range = 8.f;
    right.addComponent<Light>(LightType::Point, rgba(0.1f, 0.3f, 1.f), 2.f)->range = 8.f;
}

}  // namespace

void registerTrafficTemplates() {
    for (const CarShape& shape : kCars)
        Templates::add(shape.name, [&shape](GameObject& root) { buildTrafficCar(root, shape); });
    Templates::add("Explosion", buildExplosion);
    Templates::add("SirenLamps", buildSirenLamps);
    // Traffic is moved by code: it only needs to meet the player's vehicle, not the road, the
    // barriers or itself (each useless pair would cost a contact manifold every step).
    CollisionLayers::setCollides(kTrafficLayer, kTrafficLayer, false);
    CollisionLayers::setCollides(kTrafficLayer, RoadGenerator::kRoadLayer, false);
}

}  // namespace bl
