/*
 * Joins the scene table to the scene builders: buildList makes one slot per table row, then fills
 * those that have a builder, while registerTemplates separately sets up, once, the templates and
 * data the scenes draw on.
 */
#include "scenes/build_list.h"

#include "core/scene_table.h"
#include "platform/engine/log.h"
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

/// The builder of each scene. A row of the scene table with no builder here stays a reserved
/// slot until its scene is written.
constexpr Builder kBuilders[] = {
    {scene_table::kStartup, buildStartup},
    {scene_table::kMainMenu, buildMainMenu},
    {scene_table::kHighwayDay, buildHighwayDay},
    {scene_table::kHighwayNight, buildHighwayNight},
    {scene_table::kBusShowroom, buildBusShowroom},
    {scene_table::kOvalCircuit, buildOvalCircuit},
    {scene_table::kHairpinKnockout, buildHairpinKnockout},
    {scene_table::kLapRace, buildLapRace},
    {scene_table::kHillsTimeTrial, buildHillsTimeTrial},
    {scene_table::kOvalSpeedTrap, buildOvalSpeedTrap},
    {scene_table::kHillsCheckpoints, buildHillsCheckpoints},
    {scene_table::kHairpinElimination, buildHairpinElimination},
    {scene_table::kHairpinDrift, buildHairpinDrift},
};

}  // namespace

std::vector<SceneDefinition> buildList() {
    std::vector<SceneDefinition> list;
    list.reserve(scene_table::kRows.size());
    // Each row starts reserved with no builder, so list positions equal table indices even where a
    // scene is absent.
    for (const scene_table::Row& row : scene_table::kRows) list.push_back({std::string(row.name), {}, true});
    for (const Builder& b : kBuilders) {
        SceneDefinition& def = list[static_cast<std::size_t>(b.index)];
        def.build = b.build;
        def.reserved = false;
    }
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
