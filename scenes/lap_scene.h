#pragma once
// The lap race (build index 7), on the race kit's oval: the start/finish line and the half-way
// trigger, the seven player vehicles on the grid past the line (the chosen one active), three
// opponents tagged "NPC01" to "NPC03" in the chosen vehicle's kind with the kit's driver, and
// the race's screens.

namespace bl {
class Scene;
}
namespace bl::racekit {
class Track;
}

namespace bl::scenes {

/// Lays the race out on a track whose road, ground and light are already in the scene (tests
/// race on a short one of their own).
void buildLapRace(Scene& scene, const racekit::Track& track);

}  // namespace bl::scenes
