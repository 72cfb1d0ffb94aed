#pragma once
// The circuits as one table of authored data (centre-line control points, width, banking and the
// distances of checkpoints, speed traps and time checkpoints) and the builder that lays one out
// in a scene: the road and its colliders, scenery so speed reads, the light of day or night.
// The race scenes and the lap scene stand on this.

#include <span>

#include "platform/engine/math.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/track.h"
#include "platform/render/color.h"

namespace bl {
class GameObject;
class Scene;
}  // namespace bl

namespace bl::scenes {

/// A circuit is a row of the circuit table (scenes/tracks.cpp); these name the first three.
/// Any row's index is a Circuit too: `Circuit{3}` is the fourth row.
enum class Circuit : int {
    Oval = 0,     // fast, long sweepers, banked ends
    Hairpin = 1,  // technical: hairpins and a chicane
    Hills = 2,    // climbs, crests and a downhill sweep
};

/// One race on a circuit: a scene of the scene table, and the garage level that sells it.
struct CircuitRace {
    int scene;  // build index (core/scene_table.h)
    int level;  // level slot on the garage's level page, from 1; "LevelNN" stores it bought
    racekit::RaceType type;
    bool reverse;  // driven the other way round the lap
    bool night;
    int laps;
    int opponents;
};

/// A grandstand beside the track: metres along the lap (negative: before the line), its
/// length, and the side (+1 right of the driving direction, -1 left).
struct Stand {
    float at;
    float length;
    float side;
};

/// Everything one circuit is: its name, its centre line (closed, start line first, driven in
/// list order), its width, banking and the distances of its checkpoints, speed traps and time
/// checkpoints, its scenery, and the races run on it.
struct CircuitRow {
    const char* name;
    std::span<const Vec3> points;
    std::span<const float> banking;  // degrees per point; positive leans into right-handers
    float width;
    std::span<const float> checkpoints;
    std::span<const float> speedTraps;
    std::span<const float> timeCheckpoints;
    std::span<const Stand> stands;
    int treeSeed;
    std::span<const CircuitRace> races;
};

/// The circuit table, row i being Circuit{i}.
std::span<const CircuitRow> circuits();
int circuitCount();
/// The row of a circuit; an index past the table gives the last row.
const CircuitRow& circuitRow(Circuit circuit);

/// The authored description of a circuit, driven either way round. Reversed, the start line
/// stays where it is and everything along the lap is measured the other way.
const racekit::TrackDescription& circuitDescription(Circuit circuit, bool reverse = false);
/// The circuit's track model, built once per process and direction on first use and shared
/// (its racing line takes a few milliseconds to relax).
const racekit::Track& circuitTrack(Circuit circuit, bool reverse = false);
/// "Oval", "Hairpin", "Hills", ...
const char* circuitName(Circuit circuit);

struct TrackWorld {
    const racekit::Track* track = nullptr;
    GameObject* root = nullptr;  // everything the builder made hangs under this
    GameObject* sun = nullptr;
    GameObject* camera = nullptr;  // tagged "MainCamera", behind the grid; add a chase camera to it
    Rgba skyColor{0.55f, 0.72f, 0.9f, 1.f};
};

/// Lays the circuit out in the scene, by night when night is true (lamps lit, dark sky), driven
/// the other way round when reverse is true.
TrackWorld buildTrackWorld(Scene& scene, Circuit circuit, bool night, bool reverse = false);

}  // namespace bl::scenes
