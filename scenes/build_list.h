#pragma once
// The game's scenes in build order, and the templates they spawn.

#include <vector>

#include "platform/engine/engine.h"

namespace bl::scenes {

/// Build indexes other parts of the game address directly.
inline constexpr int kStartupScene = 0;
inline constexpr int kGarageScene = 1;  // named "MainMenu"
inline constexpr int kHighwayDayScene = 2;
inline constexpr int kHighwayNightScene = 3;

/// Every scene of the game, index 0 first (the start-up scene).
std::vector<SceneDefinition> buildList();
/// Registers every template (vehicles, traffic, effects) and fills the data assets (settings,
/// catalogues). Once per process, before the first scene.
void registerTemplates();

// Scene builders, each in its own file.
void buildStartup(Scene& scene);    // startup_scene.cpp
void buildMainMenu(Scene& scene);   // garage_scene.cpp
void buildHighwayDay(Scene& scene);    // run_scenes.cpp
void buildHighwayNight(Scene& scene);  // run_scenes.cpp

}  // namespace bl::scenes
