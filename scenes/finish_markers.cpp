#include "scenes/finish_markers.h"

#include <string>

#include "instruments/spinners.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/racekit/track.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"

namespace bl::scenes {
namespace {

/// The gantry's posts stand this far out from the middle of the road, past its edge (as the
/// start gantry of scenes/tracks.cpp puts them); the markers ride just over their tops.
constexpr float kPostsOutsideRoad = 2.f;
constexpr float kOverPosts = 13.2f;

struct Chequer {
    MaterialRef light, dark;
};

Chequer chequer() {
    // Lit from within a little, so they read at night as by day.
    MaterialRef light = MaterialLibrary::shared("Finish/Chequer Light", rgba(0.95f, 0.95f, 0.93f));
    MaterialRef dark = MaterialLibrary::shared("Finish/Chequer Dark", rgba(0.06f, 0.06f, 0.07f));
    light->setEmissionColor(rgba(0.35f, 0.35f, 0.34f));
    return {light, dark};
}

/// A cube of eight smaller cubes, light and dark by turns: the flag's chequer in the round.
void chequeredCube(GameObject& cube, const Chequer& c, float side) {
    const float q = side * 0.25f;
    int i = 0;
    for (float x : {-q, q})
        for (float y : {-q, q})
            for (float z : {-q, q}) {
                const bool light = ((x > 0) + (y > 0) + (z > 0)) % 2 == 0;
                shapes::box(cube, "Square" + std::to_string(i++), {x, y, z}, Vec3(side * 0.5f),
                            light ? c.light : c.dark);
            }
}

}  // namespace

void addFinishMarkers(Scene& scene, GameObject& parent, const racekit::Track& track) {
    const racekit::TrackPoint line = track.at(0.f);
    const float half = 0.5f * track.description().width + kPostsOutsideRoad;
    const Chequer c = chequer();
    GameObject& markers = scene.createObject("FinishMarkers", &parent);
    for (float side : {-1.f, 1.f}) {
        GameObject& cube = scene.createObject(side < 0.f ? "FinishCubeLeft" : "FinishCubeRight", &markers);
        cube.transform().setPosition(line.position + line.right * (side * half) + line.up * kOverPosts);
        cube.addComponent<FinishCubeRotate>();
        chequeredCube(cube, c, 1.4f);
    }
    // The drum turns about the world's x axis, so it lies along it: light and dark bands round it.
    GameObject& drum = scene.createObject("FinishDrum", &markers);
    drum.transform().setPosition(line.position + line.up * (kOverPosts + 0.4f));
    drum.addComponentWith<rot>([](rot& r) { r.rotatespeed = 2.f; });
    shapes::cylinder(drum, "Drum", Vec3(0.f), {1.4f, 1.6f, 1.4f}, c.light, {0.f, 0.f, 90.f});
    for (int band = 0; band < 4; ++band) {
        GameObject& arm = scene.createObject("Band" + std::to_string(band), &drum);
        arm.transform().setLocalEulerAngles({90.f * static_cast<float>(band), 0.f, 0.f});
        shapes::box(arm, "Square", {0.f, 0.71f, 0.f}, {1.62f, 0.04f, 0.55f}, c.dark);
    }
}

}  // namespace bl::scenes
