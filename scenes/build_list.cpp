#include "scenes/build_list.h"

#include "core/scene_table.h"
#include "platform/engine/log.h"
#include "scenes/challenge_session.h"
#include "scenes/content.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_scenes.h"
#include "scenes/vehicle_fittings.h"

namespace bl::scenes {
namespace {

// The index is a position in kRows and must be within it, as buildList uses it unchecked.
struct Builder {
    int index;
    void (*build)(Scene&);
};

/// The builder of each scene but the races, which come from the circuit table. A row of the
/// scene table with no builder stays a reserved slot until its scene is written.
constexpr Builder kBuilders[] = {
    {scene_table::kStartup, buildStartup},         {scene_table::kMainMenu, buildMainMenu},
    {scene_table::kHighwayDay, buildHighwayDay},   {scene_table::kHighwayNight, buildHighwayNight},
    {scene_table::kBusShowroom, buildBusShowroom}, {scene_table::kLapRace, buildLapRace},
};

}  // namespace

std::vector<SceneDefinition> buildList() {
    std::vector<SceneDefinition> list;
    list.reserve(scene_table::kRows.size());
    for (const scene_table::Row& row : scene_table::kRows) list.push_back({std::string(row.name), {}, true});
    for (const Builder& b : kBuilders) {
        SceneDefinition& def = list[static_cast<std::size_t>(b.index)];
        def.build = b.build;
        def.reserved = false;
    }
    // Every race of the circuit table is a scene of its own.
    for (const RaceSceneInfo& race : raceScenes()) {
        SceneDefinition& def = list[static_cast<std::size_t>(race.index)];
        def.build = [&race](Scene& scene) { buildRaceScene(scene, race); };
        def.reserved = false;
    }
    // A challenge started in the game lasts while its own scene is played; building any other
    // ends it before that scene reads the store.
    for (SceneDefinition& def : list)
        if (def.build)
            def.build = [build = std::move(def.build)](Scene& scene) {
                challengeSceneBuilding(scene.buildIndex());
                build(scene);
            };
    return list;
}

void registerTemplates() {
    static bool done = false;
    if (done) return;
    // Set before the work, so any later call returns at once and nothing is registered twice.
    done = true;
    registerContent();
    registerPlayerVehicles(fitPlayerVehicle);
}

}  // namespace bl::scenes
