#pragma once
// The game's scenes in build order, and the templates they spawn.

#include <vector>

#include "platform/engine/engine.h"

namespace bl::scenes {

/// Every scene of the game, index 0 first (the start-up scene).
std::vector<SceneDefinition> buildList();
/// Registers every template (vehicles, traffic, effects) once per process.
void registerTemplates();

}  // namespace bl::scenes
