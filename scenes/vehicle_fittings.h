#pragma once
// What the game puts on every player vehicle besides its build: its sounds and the game's own
// components (the run's handler, the garage's modifications).

namespace bl {
class GameObject;
}

namespace bl::scenes {

void fitPlayerVehicle(GameObject& root);

}  // namespace bl::scenes
