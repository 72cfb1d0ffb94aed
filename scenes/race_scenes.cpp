#include "scenes/race_scenes.h"

#include <array>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "core/challenge.h"
#include "core/keys.h"
#include "garage/mod_applier.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/traffic/run_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/ghost_switch.h"
#include "race/my_game_manager.h"
#include "race/race_ui.h"
#include "run/player_handler.h"
#include "scenes/ghost_view.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_screen.h"
#include "scenes/sound_settings.h"

namespace bl::scenes {
namespace {

using racekit::RaceDirector;
using racekit::RaceType;

constexpr int kVehicleCount = 7;
constexpr int kBusCount = 5;
// A bus's sideways pull at full steering on a circuit, over its template's (m/s²).
constexpr float kCircuitBusGrip = 1.4f;  // the first five of the catalogue are buses, the last two cars
const std::array<const char*, 7> kOpponentNames = {"Ava", "Marco", "Kenji", "Lena", "Tomas", "Priya", "Jonas"};

/// The seconds a time trial or checkpoint race starts with: about one lap at a fair pace, so a
/// clean lap earns the bonuses that carry the car through the next.
float startTimeFor(const racekit::Track& track) { return track.length() / 30.f + 10.f; }

/// The drift medals' points, gold, silver, bronze, per circuit: a bus slides only a few
/// degrees, so the marks are what two clean laps score. The computer driver drifting every
/// bend it can scores 180-570 on the Oval (long fast sweepers, short slides) and 930-1,880 on
/// the Hairpin: a bronze on each, a silver now and then.
struct DriftMarks {
    float gold, silver, bronze;
};
DriftMarks driftMarksFor(Circuit circuit) {
    switch (circuit) {
        case Circuit::Oval: return {800.f, 450.f, 150.f};
        case Circuit::Hairpin: return {2600.f, 1600.f, 800.f};
        default: return {2000.f, 1200.f, 500.f};
    }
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
    // The rivals are a mix of the player's kind of vehicle (the buses for a bus, the cars for a
    // car), every other one the same model as the player's and the rest the other models in
    // turn, each held to its own limits. Only models no quicker than the player's race it: a
    // stock bus a tenth faster on the straights and round the bends wins every race from any
    // grid slot, however the player drives.
    const int first = vehicle < kBusCount ? 0 : kBusCount;
    const int kinds = vehicle < kBusCount ? kBusCount : kVehicleCount - kBusCount;
    std::vector<int> others;
    for (int k = 1; k < kinds; ++k) {
        const int other = first + (vehicle - first + k) % kinds;
        const PlayerVehicleInfo& ov = playerVehicles()[static_cast<std::size_t>(other)];
        if (ov.topSpeed <= 1.03f * pv.topSpeed && ov.lateralGrip <= 1.05f * pv.lateralGrip) others.push_back(other);
    }
    for (int i = 0; i < info.opponents; ++i) {
        const bool own = i % 2 == 0 || others.empty();
        const int model = own ? vehicle : others[static_cast<std::size_t>(i / 2) % others.size()];
        const PlayerVehicleInfo& rv = playerVehicles()[static_cast<std::size_t>(model)];
        d.opponents.push_back(
            {rv.templateName, kOpponentNames[static_cast<std::size_t>(i) % kOpponentNames.size()], rv.rideHeight});
    }
    d.raceCamera = &camera;
    d.eliminationInterval = 40.f;
    const DriftMarks marks = driftMarksFor(info.circuit);
    d.goldDriftPoints = marks.gold;
    d.silverDriftPoints = marks.silver;
    d.bronzeDriftPoints = marks.bronze;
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

std::span<const RaceSceneInfo> raceScenes() {
    static const std::vector<RaceSceneInfo> all = [] {
        std::vector<RaceSceneInfo> list;
        for (int c = 0; c < circuitCount(); ++c)
            for (const CircuitRace& r : circuits()[static_cast<std::size_t>(c)].races)
                list.push_back(
                    {r.scene, static_cast<Circuit>(c), r.type, r.night, r.laps, r.opponents, r.reverse, r.level});
        return list;
    }();
    return all;
}

const RaceSceneInfo* raceSceneAt(int index) {
    for (const RaceSceneInfo& r : raceScenes())
        if (r.index == index) return &r;
    return nullptr;
}

const RaceSceneInfo* raceAtLevel(int level) {
    for (const RaceSceneInfo& r : raceScenes())
        if (r.level == level) return &r;
    return nullptr;
}

std::string raceSetting(const RaceSceneInfo& info) {
    std::string circuit = circuitName(info.circuit);
    for (char& ch : circuit) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (info.reverse) circuit += " REVERSE";
    return circuit + (info.night ? ", NIGHT" : ", DAY");
}

void fitRacer(GameObject& racer, bool isPlayer) {
    if (auto* run = racer.getComponent<Quelm_PlayerHandler>()) racer.scene().destroy(*run);
    // With its template's steering cap a bus on full lock ran wide in every hairpin unless it
    // came in at exactly the line's speed, which a thumb on a pad never does. Every bus on the
    // grid gets the same share more, so the field stays as it was and the limits the drivers
    // plan with rise with it; the cars turn in sharply already.
    const std::string templateName = racer.name().substr(0, racer.name().rfind("(Clone)"));
    const auto& vehicles = playerVehicles();
    for (int i = 0; i < kBusCount && i < static_cast<int>(vehicles.size()); ++i)
        if (vehicles[static_cast<std::size_t>(i)].templateName == templateName)
            if (auto* c = racer.getComponent<VehicleController>())
                c->lateralGrip = kCircuitBusGrip * vehicles[static_cast<std::size_t>(i)].lateralGrip;
    if (isPlayer) return;
    // An opponent is a copy of a player vehicle with the player's object name: the garage's
    // upgrades and paint stored under that name are the player's, not its. The applier has
    // already fitted them when the copy was enabled, so the stock tuning it started from goes
    // back before it goes: opponents race stock.
    if (auto* mods = racer.getComponent<Quelm_ModApplier>()) {
        if (auto* c = racer.getComponent<VehicleController>()) {
            c->maximumSpeed = mods->defMaxSpeed;
            c->steeringAssistStrength = mods->defHandling;
            c->brakingAssistStrength = mods->defMaxBrake;
            c->useNOS = false;
            c->useTurbo = false;
        }
        racer.scene().destroy(*mods);
    }
    // Its body gets a paint of its own (the template's is shared with the player's car, which
    // the garage's colour repaints), so the player tells the cars apart at a glance.
    static const Rgba kLiveries[] = {rgba(0.8f, 0.1f, 0.1f),   rgba(0.1f, 0.35f, 0.85f), rgba(0.1f, 0.6f, 0.2f),
                                     rgba(0.95f, 0.5f, 0.05f), rgba(0.55f, 0.15f, 0.7f), rgba(0.9f, 0.9f, 0.9f),
                                     rgba(0.1f, 0.1f, 0.12f)};
    static std::size_t next = 0;
    for (const PlayerVehicleInfo& pv : playerVehicles()) {
        if (pv.templateName != templateName) continue;
        GameObject* bodyObject = racer.findChild(pv.bodyRendererPath);
        auto* body = bodyObject ? bodyObject->getComponent<Renderer>() : nullptr;
        if (!body || pv.materialIndex < 0 || pv.materialIndex >= body->materialCount()) return;
        std::vector<MaterialRef> materials = body->sharedMaterials();
        MaterialRef own = materials[static_cast<std::size_t>(pv.materialIndex)]->clone();
        own->setColor(kLiveries[next++ % std::size(kLiveries)]);
        materials[static_cast<std::size_t>(pv.materialIndex)] = own;
        body->setSharedMaterials(std::move(materials));
        return;
    }
}

void buildRaceScene(Scene& scene, const RaceSceneInfo& info) {
    challenges::beginPlay(info.index);
    // The race screen first: it must start before the race manager spawns its racers.
    RaceUI& screen = buildRaceScreen(scene);
    // Entered from its bought level, the race restarts free, as the level plays free.
    if (info.level > 0) screen.levelKey = keys::level(info.level);
    // The selection switches on one set-up as it is created, before any race manager wakes.
    GameObject& selection = scene.createObject("GameManager");
    auto* manager = selection.addComponent<MyGameManager>();

    const TrackWorld world = buildTrackWorld(scene, info.circuit, info.night, info.reverse);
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
    addRaceSound(scene);
    // A time trial is raced against the clock and the ghost of the best lap; any other race
    // too once the player has chosen it on the CONTROLS page.
    if (info.type == RaceType::TimeTrial || ghostInRacesOn()) addGhost(scene, keys::ghostLap(scene.name()));
}

}  // namespace bl::scenes
