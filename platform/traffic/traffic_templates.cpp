/*
 * Registers named builders that assemble six kinds of traffic vehicle, an explosion and a pair of
 * siren lamps from primitive shapes, and sets what the traffic layer collides with. A vehicle
 * builder first adds physics and the TrafficCar, then picks a palette and hands over to the body
 * builder for its kind, which ends by hanging lamps on the car. That order matters, because the
 * lamps are entered in lists the TrafficCar owns. Materials and the paint counters are static and
 * shared by all vehicles built. Registration has to come before TrafficSpawner starts, since it
 * instantiates by these names.
 */
#include "platform/traffic/traffic_templates.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/shapes.h"
#include "platform/traffic/road_generator.h"
#include "platform/traffic/traffic_car.h"

namespace bl {
namespace {

// The values double as numbers: they index the paint counters in buildTrafficCar and offset the
// paint choice. A new kind needs a larger counter array and a case in the switch there.
enum class Kind { Hatchback, Saloon, Suv, Van, Lorry, Coach };

// One row per template. The waist height and the cabin shares are read by buildCar alone; the van,
// lorry and coach builders set their own proportions from size and wheelRadius.
struct CarShape {
    const char* name;
    Kind kind;
    Vec3 size;         // collider: width, height, length
    float bodyHeight;  // top of the lower body (the waist), from the road
    // For the saloon, 4.6 long, the shares 0.26 and 0.74 give z from -1.104 to 1.104, so its cabin
    // is 2.208 long and sits in the middle.
    float cabinFrom;   // where the glass house starts and ends, as a share of the length from the back
    float cabinTo;
    float wheelRadius;
};

// Widths of about two metres: see the lane width in highway.h for why. Silhouettes a player
// tells apart at a glance at speed.
constexpr CarShape kCars[] = {
    {"TrafficCar1", Kind::Saloon, {2.0f, 1.45f, 4.6f}, 0.9f, 0.26f, 0.74f, 0.34f},
    {"TrafficCar2", Kind::Van, {2.0f, 2.2f, 5.0f}, 1.2f, 0.f, 1.f, 0.36f},
    {"TrafficCar3", Kind::Lorry, {2.2f, 3.2f, 8.5f}, 1.3f, 0.f, 1.f, 0.48f},
    {"TrafficCar4", Kind::Hatchback, {1.9f, 1.45f, 3.9f}, 0.88f, 0.12f, 0.7f, 0.32f},
    {"TrafficCar5", Kind::Suv, {2.05f, 1.8f, 4.7f}, 1.1f, 0.14f, 0.75f, 0.4f},
    {"TrafficCar6", Kind::Coach, {2.2f, 3.3f, 11.f}, 1.1f, 0.f, 1.f, 0.5f},
};

// Traffic paints: none is the player's yellow, so the player's vehicle always stands out.
constexpr Rgba kPaints[] = {
    {0.75f, 0.1f, 0.1f, 1.f},  {0.15f, 0.3f, 0.7f, 1.f},  {0.9f, 0.9f, 0.88f, 1.f},  {0.12f, 0.12f, 0.14f, 1.f},
    {0.55f, 0.57f, 0.6f, 1.f}, {0.1f, 0.45f, 0.3f, 1.f},  {0.45f, 0.1f, 0.35f, 1.f}, {0.2f, 0.55f, 0.75f, 1.f},
    {0.9f, 0.45f, 0.15f, 1.f}, {0.35f, 0.2f, 0.12f, 1.f},
};
// Taken from the array, so a paint added to the table joins the rotation without another change.
constexpr int kPaintCount = static_cast<int>(sizeof kPaints / sizeof kPaints[0]);

// Emission and soft edge are set on each call, on whatever material the library hands back for the
// name, so calls that reuse a name should pass the same values.
MaterialRef shared(const char* name, Rgba colour, Rgba emission = colors::black, bool soft = false) {
    MaterialRef m = MaterialLibrary::shared(name, colour);
    m->setEmissionColor(emission);
    m->setSoftEdge(soft);
    return m;
}

// Between two palettes only paint and cargo are requested under differing names; the other
// materials are requested under the same name each time.
struct Palette {
    MaterialRef paint, glass, trim, tyre, rim, head, tail, headGlow, tailGlow, beam, cargo;
};

// The first call fills all the palettes and the vector is not resized afterwards, so the reference
// returned stays good while a vehicle is being built.
const Palette& palette(int paint) {
    static std::vector<Palette> made;
    if (made.empty()) {
        made.resize(kPaintCount);
        for (int i = 0; i < kPaintCount; ++i) {
            Palette& p = made[static_cast<std::size_t>(i)];
            p.paint = MaterialLibrary::shared("Traffic/Paint" + std::to_string(i), kPaints[i]);
            p.glass = shared("Traffic/Glass", rgba(0.08f, 0.12f, 0.17f));
            p.trim = shared("Traffic/Trim", rgba(0.1f, 0.1f, 0.11f));
            p.tyre = shared("Traffic/Tyre", rgba(0.06f, 0.06f, 0.06f));
            p.rim = shared("Traffic/Rim", rgba(0.65f, 0.66f, 0.7f));
            p.head = shared("Traffic/HeadLamp", rgba(1.f, 1.f, 0.85f));
            p.tail = shared("Traffic/TailLamp", rgba(0.6f, 0.04f, 0.04f));
            p.headGlow = shared("Traffic/HeadGlow", rgba(1.f, 0.95f, 0.75f, 0.55f), rgba(1.f, 0.95f, 0.75f), true);
            p.tailGlow = shared("Traffic/TailGlow", rgba(1.f, 0.08f, 0.05f, 0.5f), rgba(1.f, 0.1f, 0.05f), true);
            p.beam = shared("Traffic/Beam", rgba(1.f, 0.95f, 0.75f, 0.16f), rgba(0.5f, 0.48f, 0.4f), true);
            // Three cargo colours are dealt over ten paints: 0, 3, 6 and 9 get the off-white, 1, 4
            // and 7 the grey, 2, 5 and 8 the blue.
            p.cargo =
                MaterialLibrary::shared("Traffic/Cargo" + std::to_string(i % 3),
                                        i % 3 == 0 ? rgba(0.92f, 0.92f, 0.9f)
                                                   : (i % 3 == 1 ? rgba(0.6f, 0.62f, 0.65f) : rgba(0.2f, 0.35f, 0.6f)));
        }
    }
    // The double modulo brings any number into range, negative ones too: -1 % 10 is -1, adding 10
    // gives 9, and paint 9 is used. A plain modulo would index before the start.
    return made[static_cast<std::size_t>(((paint % kPaintCount) + kPaintCount) % kPaintCount)];
}

using meshes::SlabShape;

// The centre is one radius up, so the tyre just touches the road at y 0. The quarter turn about z
// lays the cylinder's axis across the car.
void wheel(GameObject& root, const Palette& p, float x, float z, float radius) {
    const float d = radius * 2.f;
    shapes::cylinder(root, "Wheel", {x, radius, z}, {d, 0.3f, d}, p.tyre, {0.f, 0.f, 90.f});
    // The rim is as thick as the tyre, so it shows only because it is shifted 0.02 outwards.
    // copysign makes that outwards on both sides: x -0.86 becomes -0.88, x 0.86 becomes 0.88.
    shapes::cylinder(root, "Rim", {x + std::copysign(0.02f, x), radius, z}, {d * 0.6f, 0.3f, d * 0.6f}, p.rim,
                     {0.f, 0.f, 90.f});
}

/// Head and tail lamps, and the glows and the pool of light on the road that only night shows.
void lamps(GameObject& root, const Palette& p, TrafficCar& car, float halfWidth, float length, float headY,
           float tailY) {
    // Night parts start switched off and are listed on the car, so they stay dark until its
    // setNight is called, which the spawner does for each car of its pool.
    auto night = [&](GameObject& o) {
        o.setActive(false);
        car.nightParts.emplace_back(&o);
    };
    // The indicators: amber at the four corners, wrapping round from the end onto the side so
    // they read from behind and from alongside, lit only while the car signals.
    static const MaterialRef amber = shared("Traffic/Indicator", rgba(1.f, 0.6f, 0.05f), rgba(1.f, 0.55f, 0.f));
    for (float side : {-1.f, 1.f}) {
        // Negative x is the car's own left, as it faces +z. Front and rear lamps of a side share
        // one list, so they can be lit together.
        auto& lamps = side < 0.f ? car.leftIndicators : car.rightIndicators;
        for (float end : {-1.f, 1.f}) {
            // The 0.22 keeps the indicator clear of the lamp below: half heights of 0.1 and 0.07
            // leave 0.05 over a headlamp, and 0.1 and 0.08 leave 0.04 over a tail lamp.
            const float y = (end > 0.f ? headY : tailY) + 0.22f;
            // Set in by 0.14 with a half width of 0.16, the box stands 0.02 out of the side; along
            // the car, 0.1 against 0.13 brings it 0.03 past the end. That is what makes it visible
            // from both directions.
            GameObject& lamp =
                shapes::box(root, side < 0.f ? "IndicatorL" : "IndicatorR",
                            {side * (halfWidth - 0.14f), y, end * (length * 0.5f - 0.1f)}, {0.32f, 0.2f, 0.26f}, amber);
            // Dark until it signals: the car switches the lamp's renderer.
            if (Renderer* r = lamp.getComponent<Renderer>())
                r->setEnabled(false);
            else
                lamp.setActive(false);
            lamps.emplace_back(&lamp);
        }
    }
    for (float side : {-1.f, 1.f}) {
        const float x = side * (halfWidth - 0.32f);
        shapes::box(root, "HeadLamp", {x, headY, length * 0.5f + 0.02f}, {0.38f, 0.14f, 0.06f}, p.head);
        shapes::box(root, "TailLamp", {x, tailY, -length * 0.5f - 0.02f}, {0.38f, 0.16f, 0.06f}, p.tail);
        // The lamp's face ends 0.05 past the nose and the glow hangs at 0.08, in front of it, so
        // the lamp does not cut through the glow. The tail is arranged the same way, with the
        // plane tipped the opposite way to look backwards.
        night(shapes::plane(root, "HeadGlow", {x, headY, length * 0.5f + 0.08f}, {0.9f, 1.f, 0.6f}, p.headGlow,
                            {90.f, 0.f, 0.f}));
        night(shapes::plane(root, "TailGlow", {x, tailY, -length * 0.5f - 0.08f}, {0.8f, 1.f, 0.5f}, p.tailGlow,
                            {-90.f, 0.f, 0.f}));
    }
    // Centred 6 ahead of the nose and 11 long, the pool of light runs from 0.5 to 11.5 ahead. It
    // lies 0.05 above the road so the two surfaces do not fight for the same depth.
    night(shapes::plane(root, "Beam", {0.f, 0.05f, length * 0.5f + 6.f}, {3.2f, 1.f, 11.f}, p.beam));
}

// One cylinder per axle spans the whole body and sticks out 0.01 on each side. At 2.3 radii across
// against the tyre's 2, it leaves a dark ring around the wheel.
void arches(GameObject& root, const Palette& p, float width, float radius, std::initializer_list<float> axles) {
    for (float z : axles)
        shapes::cylinder(root, "WheelArch", {0.f, radius, z}, {radius * 2.3f, width + 0.02f, radius * 2.3f}, p.trim,
                         {0.f, 0.f, 90.f});
}

// Each bumper is centred on an end face, so half its 0.2 depth stands out beyond the body. The
// collider ends at the body's length, so this last 0.1 is only for show.
void bumpers(GameObject& root, const Palette& p, float width, float length, float y) {
    const SlabShape bumper{{width * 1.01f, 0.26f, 0.2f}, 0.07f, 0.95f, 0.f, 0.f};
    shapes::slab(root, "Bumper", {0.f, y, length * 0.5f}, bumper, p.trim);
    shapes::slab(root, "Bumper", {0.f, y, -length * 0.5f}, bumper, p.trim);
}

/// A car: the lower body, the glass house on it with its roof, pillars, wheels.
void buildCar(GameObject& root, const CarShape& shape, const Palette& p, TrafficCar& car) {
    const Vec3 size = shape.size;
    const float len = size.z, w = size.x, r = shape.wheelRadius;
    // The underside hangs at 0.7 of the wheel radius and the lower body fills the space up to the
    // waist. For the saloon that is 0.238 to 0.9, a body 0.662 high.
    const float floor = r * 0.7f;
    const float bodyH = shape.bodyHeight - floor;
    const bool hatch = shape.kind == Kind::Hatchback, suv = shape.kind == Kind::Suv;
    shapes::slab(root, "Body", {0.f, floor + bodyH * 0.5f, 0.f},
                 {{w, bodyH, len}, 0.15f, 0.94f, 0.2f, hatch ? 0.08f : 0.14f}, p.paint);
    const float from = -len * 0.5f + len * shape.cabinFrom, to = -len * 0.5f + len * shape.cabinTo;
    const float cabinLen = to - from, cabinH = size.y - shape.bodyHeight;
    const float cabinZ = (from + to) * 0.5f;
    // Rakes scale with the cabin's length. The hatchback and SUV get a nearly upright back, which
    // is much of what tells them from the saloon.
    const float frontRake = cabinLen * (suv ? 0.22f : 0.3f), rearRake = cabinLen * (hatch || suv ? 0.08f : 0.24f);
    // Lowered by 0.02 so the cabin sinks into the body and no gap shows at the waist.
    shapes::slab(root, "Cabin", {0.f, shape.bodyHeight + cabinH * 0.5f - 0.02f, cabinZ},
                 {{w * 0.86f, cabinH, cabinLen}, 0.06f, 0.8f, frontRake, rearRake}, p.paint);
    // A single glass slab runs right through the cabin, slightly wider and longer than it, so it
    // surfaces on all four sides. Its lesser height leaves paint above and below; made no larger
    // than the cabin, it would vanish inside.
    shapes::slab(root, "Windows", {0.f, shape.bodyHeight + cabinH * 0.42f, cabinZ},
                 {{w * 0.88f, cabinH * 0.62f, cabinLen + 0.02f}, 0.04f, 0.85f, frontRake * 0.95f, rearRake * 0.95f},
                 p.glass);
    for (float side : {-1.f, 1.f})
        shapes::box(root, "Pillar", {side * w * 0.415f, shape.bodyHeight + cabinH * 0.42f, cabinZ + cabinLen * 0.05f},
                    {0.05f, cabinH * 0.6f, 0.12f}, p.paint);
    if (suv)
        for (float side : {-1.f, 1.f})
            shapes::box(root, "RoofRail", {side * w * 0.3f, size.y + 0.02f, cabinZ}, {0.06f, 0.06f, cabinLen * 0.8f},
                        p.trim);
    // The axles sit at equal distances from the middle: for the saloon 2.3 - 0.85 = 1.45, a
    // wheelbase of 2.9. The short hatchback has less overhang.
    const float axle = len * 0.5f - (hatch ? 0.7f : 0.85f);
    arches(root, p, w, r, {-axle, axle});
    for (float side : {-1.f, 1.f})
        for (float end : {-1.f, 1.f}) wheel(root, p, side * (w * 0.5f - 0.14f), end * axle, r);
    bumpers(root, p, w, len, floor + 0.1f);
    // Lamp heights are shares of the lower body, so they follow each shape's waist: about 0.70 for
    // the saloon's headlamps and 0.77 for its tail lamps.
    lamps(root, p, car, w * 0.5f, len, floor + bodyH * 0.7f, floor + bodyH * 0.8f);
}

/// A van: one tall body, the windscreen raked at its nose, glass only up front.
void buildVan(GameObject& root, const CarShape& shape, const Palette& p, TrafficCar& car) {
    const Vec3 size = shape.size;
    const float len = size.z, w = size.x, r = shape.wheelRadius, floor = r * 0.7f;
    const float h = size.y - floor;
    shapes::slab(root, "Body", {0.f, floor + h * 0.5f, 0.f}, {{w, h, len}, 0.14f, 0.95f, 0.7f, 0.05f}, p.paint);
    shapes::slab(root, "Windscreen", {0.f, floor + h * 0.72f, len * 0.5f - 0.45f},
                 {{w * 0.9f, h * 0.32f, 0.5f}, 0.04f, 0.95f, 0.4f, 0.f}, p.glass);
    // One box through the full width serves as both side windows, showing 0.01 on each side.
    shapes::box(root, "SideWindows", {0.f, floor + h * 0.72f, len * 0.5f - 1.05f}, {w + 0.02f, h * 0.28f, 0.9f},
                p.glass);
    const float axle = len * 0.5f - 0.9f;
    arches(root, p, w, r, {-axle, axle});
    for (float side : {-1.f, 1.f})
        for (float end : {-1.f, 1.f}) wheel(root, p, side * (w * 0.5f - 0.14f), end * axle, r);
    bumpers(root, p, w, len, floor + 0.1f);
    lamps(root, p, car, w * 0.5f, len, floor + 0.45f, floor + 0.6f);
}

/// A lorry: a cab in front of a tall cargo box, on three axles.
void buildLorry(GameObject& root, const CarShape& shape, const Palette& p, TrafficCar& car) {
    const Vec3 size = shape.size;
    const float len = size.z, w = size.x, r = shape.wheelRadius;
    const float cabLen = 2.1f, cabH = 2.7f, chassisY = r * 1.6f;
    shapes::box(root, "Chassis", {0.f, chassisY - 0.15f, 0.f}, {w * 0.8f, 0.3f, len - 0.2f}, p.trim);
    shapes::slab(root, "Cab", {0.f, 0.45f + cabH * 0.5f, len * 0.5f - cabLen * 0.5f},
                 {{w, cabH, cabLen}, 0.15f, 0.94f, 0.2f, 0.f}, p.paint);
    shapes::slab(root, "Windscreen", {0.f, 0.45f + cabH * 0.72f, len * 0.5f - 0.1f},
                 {{w * 0.88f, cabH * 0.34f, 0.22f}, 0.03f, 0.95f, 0.12f, 0.f}, p.glass);
    // The box takes what the cab leaves, less a gap of 0.2: 8.5 - 2.1 - 0.2 = 6.2. Measured from
    // the tail it ends at z 1.95, and the cab begins at 2.15. Its top meets the collider's, at
    // 3.2.
    const float boxLen = len - cabLen - 0.2f, boxH = size.y - chassisY;
    shapes::slab(root, "CargoBox", {0.f, chassisY + boxH * 0.5f, -len * 0.5f + boxLen * 0.5f},
                 {{w, boxH, boxLen}, 0.06f, 1.f, 0.f, 0.f}, p.cargo);
    // The box itself wears the cargo colour, so this stripe carries the vehicle's paint to the
    // sides and rear.
    shapes::box(root, "CargoStripe", {0.f, chassisY + 0.3f, -len * 0.5f + boxLen * 0.5f},
                {w + 0.02f, 0.18f, boxLen * 0.96f}, p.paint);
    const float front = len * 0.5f - 1.2f;
    // One axle under the cab and a close pair at the back: z 3.05, -2.65 and -1.55 for a length of
    // 8.5.
    for (float z : {front, -len * 0.5f + 1.6f, -len * 0.5f + 2.7f})
        for (float side : {-1.f, 1.f}) wheel(root, p, side * (w * 0.5f - 0.16f), z, r);
    bumpers(root, p, w, len, 0.45f);
    lamps(root, p, car, w * 0.5f, len, 0.7f, 0.75f);
}

/// A coach: a long body, a window band split by pillars, a raked windscreen.
void buildCoach(GameObject& root, const CarShape& shape, const Palette& p, TrafficCar& car) {
    const Vec3 size = shape.size;
    const float len = size.z, w = size.x, r = shape.wheelRadius, floor = r * 0.6f;
    const float h = size.y - floor;
    // The body takes the cargo colour and the livery band below the windows takes the paint, the
    // reverse of a car.
    shapes::slab(root, "Body", {0.f, floor + h * 0.5f, 0.f}, {{w, h, len}, 0.18f, 0.96f, 0.35f, 0.1f}, p.cargo);
    const float bandY = floor + h * 0.66f, bandH = h * 0.3f, from = -len * 0.45f, to = len * 0.42f;
    shapes::box(root, "Windows", {0.f, bandY, (from + to) * 0.5f}, {w + 0.02f, bandH, to - from}, p.glass);
    // Seven pillars a side mark off six equal panes, the first and last on the ends of the glass.
    // They stand 0.035 out of the body where the glass stands 0.01, so they cover it.
    for (int i = 0; i <= 6; ++i)
        for (float side : {-1.f, 1.f})
            shapes::box(root, "Pillar",
                        {side * (w * 0.5f + 0.015f), bandY, from + (to - from) * static_cast<float>(i) / 6.f},
                        {0.04f, bandH, 0.16f}, p.cargo);
    shapes::slab(root, "Windscreen", {0.f, floor + h * 0.6f, len * 0.5f - 0.2f},
                 {{w * 0.9f, h * 0.5f, 0.3f}, 0.03f, 0.96f, 0.28f, 0.f}, p.glass);
    shapes::box(root, "Livery", {0.f, floor + h * 0.35f, 0.f}, {w + 0.02f, h * 0.14f, len * 0.9f}, p.paint);
    const float axle = len * 0.5f - 2.4f;
    // A pair of axles at the rear and one in front: z -3.1, -1.9 and 3.1 for a length of 11. The
    // wheel loop below repeats these positions, so change both together.
    arches(root, p, w, r, {-axle, -axle + 1.2f, axle});
    for (float z : {-axle, -axle + 1.2f, axle})
        for (float side : {-1.f, 1.f}) wheel(root, p, side * (w * 0.5f - 0.16f), z, r);
    bumpers(root, p, w, len, floor + 0.12f);
    lamps(root, p, car, w * 0.5f, len, floor + 0.5f, floor + 0.6f);
}

// Builds onto the root it is given. The palette's paint depends on how many vehicles of the kind
// were built before, so two calls with the same shape differ in colour.
void buildTrafficCar(GameObject& root, const CarShape& shape) {
    root.setTag("Traffic");
    root.setLayer(kTrafficLayer);
    auto* body = root.addComponent<Rigidbody>();
    body->setMass(1200.f);
    // Kinematic, so contacts do not push it and its mass does not affect its own motion.
    body->setKinematic(true);
    // Raised by half its height, because the root's origin is at road level and the box has to
    // stand on it.
    root.addComponent<BoxCollider>(shape.size, Vec3{0.f, shape.size.y * 0.5f, 0.f});

    // A larger volume around the car, so other systems can notice a vehicle coming close
    // without touching it; the near-miss rays ignore it.
    GameObject& zone = root.scene().createObject("TrafficZone", &root);
    // It shares the car's tag and layer, so those alone do not tell a touch of the zone from a hit
    // on the body; being a trigger does.
    zone.setTag("Traffic");
    zone.setLayer(kTrafficLayer);
    // The zone adds 1 on each side and 1.5 at each end: 4.0 by 7.6 around the saloon's 2.0 by 4.6.
    auto* trigger =
        zone.addComponent<BoxCollider>(shape.size + Vec3{2.f, 0.5f, 3.f}, Vec3{0.f, shape.size.y * 0.5f, 0.f});
    trigger->setTrigger(true);

    auto* car = root.addComponent<TrafficCar>();
    // These replace the component's defaults. The spawner works out its gaps from length, so it
    // has to match the collider.
    car->length = shape.size.z;
    car->width = shape.size.x;
    // Each copy of a kind takes the next paint, so a road of one kind still shows several.
    static int nextPaint[6] = {};
    int& turn = nextPaint[static_cast<int>(shape.kind)];
    // Steps of 3 through ten paints visit each before repeating: saloons go 1, 4, 7, 0, 3, 6, 9,
    // 2, 5, 8. The kind's own number staggers the start, so first copies of different kinds
    // differ.
    const Palette& p = palette(turn * 3 + static_cast<int>(shape.kind));
    ++turn;
    switch (shape.kind) {
        case Kind::Hatchback:
        case Kind::Saloon:
        case Kind::Suv: buildCar(root, shape, p, *car); break;
        case Kind::Van: buildVan(root, shape, p, *car); break;
        case Kind::Lorry: buildLorry(root, shape, p, *car); break;
        case Kind::Coach: buildCoach(root, shape, p, *car); break;
    }
    shapes::blobShadow(root, 0.f, {shape.size.x * 1.3f, shape.size.z * 1.12f});
}

void buildExplosion(GameObject& root) {
    auto* fire = root.addComponent<ParticleSystem>();
    fire->loop = false;
    fire->duration = 1.5f;
    fire->startLifetime = 1.2f;
    fire->startSize = 2.5f;
    fire->startSpeed = 8.f;
    fire->startColor = rgba(1.f, 0.55f, 0.1f);
    // Nothing is emitted over time; the fire is one burst of 80 particles, and with looping off it
    // does not come again.
    fire->emission.rateOverTime = 0.f;
    fire->emission.burstCount = 80;
    auto* flash = root.addComponent<Light>(LightType::Point, rgba(1.f, 0.6f, 0.2f), 8.f);
    flash->range = 30.f;
    // Made at the first explosion and kept, so later ones reuse the clip instead of generating the
    // noise again.
    static const AudioClipRef boom = AudioClip::noise("Explosion", 1.4, 0.9f, 7);
    auto* sound = root.addComponent<AudioSource>(boom, false, 1.f);
    sound->playOnAwake = true;
    // The object removes itself. Four seconds outlast the fire, whose duration and particle
    // lifetime add up to 2.7 at most; a longer effect needs a longer delay here.
    root.scene().destroy(root, 4.0);
}

// The left lamp has to be created before the right, as the parts are told apart by their order.
// Each light sits on its own lamp's object and matches its colour.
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

// Each lambda keeps a reference to its row, which is sound because kCars has static storage; a row
// copied into a local would be gone by the time the template is built.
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
