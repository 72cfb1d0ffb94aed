#pragma once
// What spins over a circuit's start and finish line: a chequered cube over each post of the
// start gantry (FinishCubeRotate) and a chequered drum over the middle of its beam (rot).

namespace bl {
class GameObject;
class Scene;
}  // namespace bl

namespace bl::racekit {
class Track;
}

namespace bl::scenes {

void addFinishMarkers(Scene& scene, GameObject& parent, const racekit::Track& track);

}  // namespace bl::scenes
