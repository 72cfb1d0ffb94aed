#pragma once
// The one painter of the player's vehicle in a race scene (the circuit races and the lap race):
// a colormanager with every variant's schemes, which paints the vehicle once, half a second in.

namespace bl {
class Scene;
}

namespace bl::scenes {

void addRacePaint(Scene& scene);

}  // namespace bl::scenes
