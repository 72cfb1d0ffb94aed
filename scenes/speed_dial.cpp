#include "scenes/speed_dial.h"

#include <string>

#include "instruments/speedometer_needles.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/racekit/track.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/ui/ui_authoring.h"

namespace bl::scenes {
namespace {

/// Metres past the point where the road heads most nearly along +x: on the oval that is the
/// outside of the far bend, clear of the road, seen for the whole bend.
constexpr float kAhead = 90.f;
constexpr float kHeight = 14.f;
constexpr float kRadius = 10.f;
/// The needle's blade turned so that it points straight up half-way through its sweep (90 km/h
/// with the default angles): the sweep is then even either side of the top.
float bladeTurn(float start, float end) { return -0.5f * (start + end); }

/// Where the road runs most nearly along +x: the camera behind the bus looks along x there.
racekit::TrackPoint headingAlongX(const racekit::Track& track) {
    racekit::TrackPoint best = track.at(0.f);
    for (float d = 0.f; d < track.length(); d += 2.f) {
        const racekit::TrackPoint p = track.at(d);
        if (p.forward.x > best.forward.x) best = p;
    }
    return best;
}

/// A pointer at the needle's own angle about x for kmh, its blade along the pointer's y.
GameObject& pointer(GameObject& parent, const std::string& name, float angle, float turn) {
    GameObject& o = parent.scene().createObject(name, &parent);
    o.transform().setEulerAngles({angle, 0.f, 0.f});
    GameObject& blade = parent.scene().createObject(name + "Blade", &o);
    blade.transform().setLocalEulerAngles({turn, 0.f, 0.f});
    return blade;
}

}  // namespace

Speedometers& addRoadsideSpeedDial(Scene& scene, const racekit::Track& track) {
    const MaterialRef face = MaterialLibrary::shared("SpeedDial/Face", rgba(0.05f, 0.06f, 0.08f));
    const MaterialRef rim = MaterialLibrary::shared("SpeedDial/Rim", rgba(0.75f, 0.77f, 0.8f));
    const MaterialRef post = MaterialLibrary::shared("SpeedDial/Post", rgba(0.35f, 0.36f, 0.38f));
    const MaterialRef tick = [] {
        MaterialRef m = MaterialLibrary::shared("SpeedDial/Tick", rgba(0.95f, 0.95f, 0.9f));
        m->setEmissionColor(rgba(0.4f, 0.4f, 0.38f));  // reads at night and in the bend's shade
        return m;
    }();
    const MaterialRef red = [] {
        MaterialRef m = MaterialLibrary::shared("SpeedDial/Needle", rgba(0.95f, 0.15f, 0.1f));
        m->setEmissionColor(rgba(0.45f, 0.05f, 0.03f));
        return m;
    }();

    const racekit::TrackPoint at = headingAlongX(track);
    Vec3 ground = at.position + glm::normalize(Vec3(at.forward.x, 0.f, at.forward.z)) * kAhead;
    GameObject& dial = scene.createObject("SpeedDial");
    dial.transform().setPosition(ground);
    shapes::box(dial, "Post", {0.f, 0.5f * kHeight, 0.f}, {0.6f, kHeight, 0.6f}, post);

    GameObject& face3d = scene.createObject("Face", &dial);
    face3d.transform().setLocalPosition({0.f, kHeight, 0.f});
    // Its axis along x, the way the needle turns.
    shapes::cylinder(face3d, "Rim", {0.3f, 0.f, 0.f}, {2.f * kRadius + 0.6f, 0.4f, 2.f * kRadius + 0.6f}, rim,
                     {0.f, 0.f, 90.f});
    shapes::cylinder(face3d, "Disc", {0.f, 0.f, 0.f}, {2.f * kRadius, 0.4f, 2.f * kRadius}, face, {0.f, 0.f, 90.f});

    auto* meter = dial.addComponent<Speedometers>();
    const float turn = bladeTurn(meter->start, meter->end);
    // A tick every 20 km/h over the sweep, the numbers every 40, all at the needle's own angles.
    for (int kmh = 0; kmh <= 180; kmh += 20) {
        const float angle = Speedometers::needleAngle(static_cast<float>(kmh), meter->start, meter->end);
        GameObject& t = pointer(face3d, "Tick" + std::to_string(kmh), angle, turn);
        const bool major = kmh % 40 == 0;
        shapes::box(t, "Mark", {-0.3f, kRadius - (major ? 1.f : 0.7f), 0.f}, {0.1f, major ? 1.6f : 1.f, 0.35f}, tick);
        if (major) {
            GameObject& label = scene.createObject("Label" + std::to_string(kmh), &t);
            label.transform().setLocalPosition({-0.35f, kRadius - 2.6f, 0.f});
            Text3D& text = ui::text3d(label, "Number", Vec3(0.f), std::to_string(kmh), 0.7f, rgba(0.95f, 0.95f, 0.9f));
            // Upright and facing the camera that looks along +x, whatever the tick's angle.
            text.transform().setEulerAngles({0.f, 90.f, 0.f});
        }
    }
    GameObject& unit = scene.createObject("Unit", &face3d);
    unit.transform().setLocalPosition({-0.35f, -0.35f * kRadius, 0.f});
    ui::text3d(unit, "KMH", Vec3(0.f), "KM/H", 0.45f, rgba(0.8f, 0.82f, 0.86f))
        .transform()
        .setEulerAngles({0.f, 90.f, 0.f});

    // The needle is the object tagged "light"; its blade points along its own y after the turn.
    GameObject& needle = scene.createObject("Needle", &face3d);
    needle.setTag("light");
    needle.transform().setEulerAngles({meter->start, 0.f, 0.f});
    GameObject& blade = scene.createObject("NeedleBlade", &needle);
    blade.transform().setLocalEulerAngles({turn, 0.f, 0.f});
    shapes::box(blade, "Blade", {-0.5f, 0.4f * kRadius, 0.f}, {0.12f, 0.95f * kRadius, 0.4f}, red);
    shapes::cylinder(face3d, "Hub", {-0.55f, 0.f, 0.f}, {1.f, 0.2f, 1.f}, rim, {0.f, 0.f, 90.f});
    return *meter;
}

}  // namespace bl::scenes
