#pragma once
// The two web read-outs on the garage's back wall: where the player is, and the temperature.

namespace bl {
class Scene;
}

namespace bl::scenes {

void buildOnlineReadouts(Scene& scene);

}  // namespace bl::scenes
