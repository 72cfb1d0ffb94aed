#pragma once
// The circuit-race scenes: one per race type on the three circuits, each with the seven race
// set-ups of the race car selection (one per player vehicle) and their camera objects.

#include "core/scene_table.h"
#include "platform/racekit/race_director.h"
#include "scenes/tracks.h"

namespace bl {
class GameObject;
class Scene;
}  // namespace bl

namespace bl::scenes {

struct RaceSceneInfo {
    int index;  // build index (core/scene_table.h)
    Circuit circuit;
    racekit::RaceType type;
    bool night;
    int laps;
    int opponents;
};

/// The race scenes by build index, in the order of the table.
inline constexpr RaceSceneInfo kRaceScenes[] = {
    {scene_table::kOvalCircuit, Circuit::Oval, racekit::RaceType::Circuit, false, 3, 5},
    {scene_table::kHairpinKnockout, Circuit::Hairpin, racekit::RaceType::LapKnockout, false, 3, 3},
    {scene_table::kHillsTimeTrial, Circuit::Hills, racekit::RaceType::TimeTrial, false, 2, 3},
    {scene_table::kOvalSpeedTrap, Circuit::Oval, racekit::RaceType::SpeedTrap, true, 2, 3},
    {scene_table::kHillsCheckpoints, Circuit::Hills, racekit::RaceType::Checkpoints, true, 2, 3},
    {scene_table::kHairpinElimination, Circuit::Hairpin, racekit::RaceType::Elimination, true, 5, 4},
    {scene_table::kHairpinDrift, Circuit::Hairpin, racekit::RaceType::Drift, false, 2, 3},
};

/// The race scene of a build index, or null.
const RaceSceneInfo* raceSceneAt(int index);

/// What a racer made from a player-vehicle template keeps in a race: its garage upgrades for
/// the player, and for nobody the traffic run's handler (no score, no traffic hits, no game
/// over on a circuit).
void fitRacer(GameObject& racer, bool isPlayer);

/// Builds the race scene of the table row in the scene.
void buildRaceScene(Scene& scene, const RaceSceneInfo& info);

// Scene builders for the build list.
void buildOvalCircuit(Scene& scene);
void buildHairpinKnockout(Scene& scene);
void buildHillsTimeTrial(Scene& scene);
void buildOvalSpeedTrap(Scene& scene);
void buildHillsCheckpoints(Scene& scene);
void buildHairpinElimination(Scene& scene);
void buildHairpinDrift(Scene& scene);

}  // namespace bl::scenes
