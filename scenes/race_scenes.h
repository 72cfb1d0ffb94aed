#pragma once
// The circuit-race scenes, one per race row of the circuit table (scenes/tracks.cpp), each with
// the seven race set-ups of the race car selection (one per player vehicle) and their camera
// objects.

#include <span>
#include <string>

#include "core/scene_table.h"
#include "platform/racekit/race_director.h"
#include "scenes/tracks.h"

namespace bl {
class GameObject;
class Scene;
}  // namespace bl

namespace bl::scenes {

/// One race scene: a race row of the circuit table with its circuit.
struct RaceSceneInfo {
    int index;  // build index (core/scene_table.h)
    Circuit circuit;
    racekit::RaceType type;
    bool night;
    int laps;
    int opponents;
    bool reverse = false;
    int level = 0;  // its garage level slot, from 1
};

/// Every race of every circuit, in the circuit table's order.
std::span<const RaceSceneInfo> raceScenes();

/// The race scene of a build index, or null.
const RaceSceneInfo* raceSceneAt(int index);
/// The race sold by a garage level slot (from 1), or null.
const RaceSceneInfo* raceAtLevel(int level);

/// Where and when: "OVAL REVERSE, NIGHT".
std::string raceSetting(const RaceSceneInfo& info);

/// What a racer made from a player-vehicle template keeps in a race: its garage upgrades for
/// the player, and for nobody the traffic run's handler (no score, no traffic hits, no game
/// over on a circuit).
void fitRacer(GameObject& racer, bool isPlayer);

/// Builds the race scene of the table row in the scene.
void buildRaceScene(Scene& scene, const RaceSceneInfo& info);

}  // namespace bl::scenes
