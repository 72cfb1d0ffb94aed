#pragma once
// The three circuits as authored data (centre-line control points, width, banking and the
// distances of checkpoints, speed traps and time checkpoints) and the builder that lays one out
// in a scene: the road and its colliders, scenery so speed reads, the light of day or night.
// The race scenes and the lap scene stand on this.

#include <span>

#include "platform/engine/math.h"
#include "platform/racekit/track.h"
#include "platform/render/color.h"

namespace bl {
class GameObject;
class Scene;
}  // namespace bl

namespace bl::scenes {

enum class Circuit {
    Oval = 0,     // fast, long sweepers, banked ends
    Hairpin = 1,  // technical: hairpins and a chicane
    Hills = 2,    // climbs, crests and a downhill sweep
};
inline constexpr int kCircuitCount = 3;

/// The authored description of a circuit.
const racekit::TrackDescription& circuitDescription(Circuit circuit);
/// The circuit's track model, built once per process on first use and shared (its racing line
/// takes a few milliseconds to relax).
const racekit::Track& circuitTrack(Circuit circuit);
/// "Oval", "Hairpin", "Hills".
const char* circuitName(Circuit circuit);

struct TrackWorld {
    const racekit::Track* track = nullptr;
    GameObject* root = nullptr;  // everything the builder made hangs under this
    GameObject* sun = nullptr;
    GameObject* camera = nullptr;  // tagged "MainCamera", behind the grid; add a chase camera to it
    Rgba skyColor{0.55f, 0.72f, 0.9f, 1.f};
};

/// Lays the circuit out in the scene, by night when night is true (lamps lit, dark sky).
TrackWorld buildTrackWorld(Scene& scene, Circuit circuit, bool night);

}  // namespace bl::scenes
