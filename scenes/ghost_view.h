#pragma once
// The ghost car of a race scene: the player's vehicle's look alone (no body, no collider, no
// lamps), see-through and casting no shadow, driven by the race's Ghost.

#include <string>

namespace bl {
class Scene;
}  // namespace bl

namespace bl::scenes {

/// Adds the ghost of the stored vehicle; its best lap is kept under key.
void addGhost(Scene& scene, const std::string& key);

}  // namespace bl::scenes
