#pragma once
// The lap race (build index 7): a closed circuit with its start/finish line and half-way
// trigger, the seven player vehicles on the grid (the chosen one active), three opponents
// tagged "NPC01" to "NPC03" in the chosen vehicle's kind, and the race's screens.

#include <vector>

#include "platform/engine/math.h"

namespace bl {
class Scene;
}

namespace bl::scenes {

/// The circuit's shape: two straights joined by half circles, driven anticlockwise seen from
/// above. Tests race on a small one.
struct LapCircuit {
    float radius = 80.f;     // of the two bends, to the centre line
    float straight = 300.f;  // length of each straight
    float width = 14.f;      // of the road
    /// The start/finish line, metres from the start of the first straight.
    float startLine = 50.f;

    /// The centre line, closed, a point every `spacing` metres, from the start/finish line on.
    std::vector<Vec3> centreLine(float spacing = 2.f) const;
    float length() const;
};

void buildLapRace(Scene& scene, const LapCircuit& circuit);

}  // namespace bl::scenes
