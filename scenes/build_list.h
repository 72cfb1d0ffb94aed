#pragma once
// The game's scenes in build order, and the templates they spawn.

#include <vector>

#include "core/scene_table.h"
#include "platform/engine/engine.h"

namespace bl::scenes {

/// Every row of the scene table, index 0 first (the start-up scene); rows whose scene is not
/// written yet are reserved slots with no builder.
std::vector<SceneDefinition> buildList();
/// Registers every template (vehicles, traffic, effects) and fills the data assets (settings,
/// catalogues). Once per process, before the first scene.
void registerTemplates();

// Scene builders, each in its own file.
void buildStartup(Scene& scene);       // startup_scene.cpp
void buildMainMenu(Scene& scene);      // garage_scene.cpp
void buildHighwayDay(Scene& scene);    // run_scenes.cpp
void buildHighwayNight(Scene& scene);  // run_scenes.cpp
void buildBusShowroom(Scene& scene);   // bus_showroom.cpp
void buildLapRace(Scene& scene);       // lap_scene.cpp

}  // namespace bl::scenes
