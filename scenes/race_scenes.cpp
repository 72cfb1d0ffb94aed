#include "scenes/race_scenes.h"

#include <array>
#include <string>

#include "core/keys.h"
#include "garage/mod_applier.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/traffic/run_camera.h"
#include "race/my_game_manager.h"
#include "run/player_handler.h"
#include "scenes/player_vehicles.h"

namespace bl::scenes {
namespace {

using racekit::RaceDirector;
using racekit::RaceType;

constexpr int kVehicleCount = 7;
const std::array<const char*, 7> kOpponentNames = {"Ava",   "Marco", "Kenji", "Lena",
                                                   "Tomas", "Priya", "Jonas"};

/// The seconds a time trial or checkpoint race starts with: about one lap at a fair pace, so a
/// clean lap earns the bonuses that carry the car through the next.
float startTimeFor(const racekit::Track& track) {
    return track.length() / 30.f + 10.f;
}

void configure(RaceDirector& d, const RaceSceneInfo& info, const racekit::Track& track, int vehicle,
               const std::string& sceneName, GameObject& camera) {
    d.raceType = info.type;
    d.totalLaps = info.laps;
    d.opponentCount = info.opponents;
    d.aiDifficulty = 2;
    d.track = &track;
    const PlayerVehicleInfo& pv = playerVehicles()[static_cast<std::size_t>(vehicle)];
    d.player = {pv.templateName, "You", pv.rideHeight};
    // Everyone races the vehicle the player brought: the race is decided by the driving.
    for (int i = 0; i < info.opponents; ++i)
        d.opponents.push_back({pv.templateName,
                               kOpponentNames[static_cast<std::size_t>(i) % kOpponentNames.size()],
                               pv.rideHeight});
    d.raceCamera = &camera;
    d.eliminationInterval = 40.f;
    d.startTime = startTimeFor(track);
    d.timeCheckpointBonuses = {track.length() / 40.f};
    d.bestTimeKey = keys::bestTime(sceneName);
    d.bestTimeFloatKey = keys::bestTimeFloat(sceneName);
    d.currencyKey = std::string(keys::currency);
    d.difficultyKey = std::string(keys::mullevel);
    Ref<GameObject> cam(&camera);
    d.onRacerSpawned = [cam](GameObject& racer, bool isPlayer) {
        fitRacer(racer, isPlayer);
        if (!isPlayer) return;
        if (GameObject* c = cam.get())
            if (auto* follow = c->getComponent<RunCamera>()) follow->setTarget(&racer.transform());
    };
}

}  // namespace

const RaceSceneInfo* raceSceneAt(int index) {
    for (const RaceSceneInfo& r : kRaceScenes)
        if (r.index == index) return &r;
    return nullptr;
}

void fitRacer(GameObject& racer, bool isPlayer) {
    if (auto* run = racer.getComponent<Quelm_PlayerHandler>()) racer.scene().destroy(*run);
    // An opponent is a copy of a player vehicle with the player's object name: the garage's
    // upgrades and paint stored under that name are the player's, not its.
    if (!isPlayer)
        if (auto* mods = racer.getComponent<Quelm_ModApplier>()) racer.scene().destroy(*mods);
}

void buildRaceScene(Scene& scene, const RaceSceneInfo& info) {
    // The selection switches on one set-up as it is created, before any race manager wakes.
    GameObject& selection = scene.createObject("GameManager");
    auto* manager = selection.addComponent<MyGameManager>();

    const TrackWorld world = buildTrackWorld(scene, info.circuit, info.night);
    GameObject& camera = *world.camera;
    if (!camera.getComponent<RunCamera>()) camera.addComponent<RunCamera>();

    Ref<GameObject>* setups[] = {&manager->RaceManager1, &manager->RaceManager2, &manager->RaceManager3,
                                 &manager->RaceManager4, &manager->RaceManager5, &manager->RaceManager6,
                                 &manager->RaceManager7};
    auto* display = selection.addComponent<Mydisplaymanager>();
    for (int v = 0; v < kVehicleCount; ++v) {
        GameObject& setup = scene.createObject("RaceManager" + std::to_string(v + 1));
        // Set-up 1 stays on when the stored choice is none of the seven.
        setup.setActive(v == 0);
        setup.addComponentWith<RaceDirector>(
            [&](RaceDirector& d) { configure(d, info, *world.track, v, scene.name(), camera); });
        *setups[v] = &setup;
        // The camera object of the vehicle: a marker the follow camera hangs from.
        GameObject& minicam = scene.createObject("MiniCam" + std::to_string(v + 1), &camera);
        minicam.setActive(false);
        display->minicams[static_cast<std::size_t>(v)] = &minicam;
    }
}

void buildOvalCircuit(Scene& scene) {
    buildRaceScene(scene, kRaceScenes[0]);
}
void buildHairpinKnockout(Scene& scene) {
    buildRaceScene(scene, kRaceScenes[1]);
}
void buildHillsTimeTrial(Scene& scene) {
    buildRaceScene(scene, kRaceScenes[2]);
}
void buildOvalSpeedTrap(Scene& scene) {
    buildRaceScene(scene, kRaceScenes[3]);
}
void buildHillsCheckpoints(Scene& scene) {
    buildRaceScene(scene, kRaceScenes[4]);
}
void buildHairpinElimination(Scene& scene) {
    buildRaceScene(scene, kRaceScenes[5]);
}
void buildHairpinDrift(Scene& scene) {
    buildRaceScene(scene, kRaceScenes[6]);
}

}  // namespace bl::scenes
