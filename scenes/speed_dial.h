#pragma once
// The lap race's roadside speed dial: a big round dial on a post, its needle the one
// Speedometers turns about the world's x axis, so its face looks along x. It stands ahead of
// the bend where the road heads along +x, where the chase camera looks straight at it.

namespace bl {
class Scene;
class Speedometers;
}  // namespace bl
namespace bl::racekit {
class Track;
}

namespace bl::scenes {

/// Builds the dial beside track and the Speedometers that turns its needle (tag "light"). It
/// must be built before any vehicle: the first active needle with that tag is the one turned,
/// and the vehicles' cabs carry needles with it too.
Speedometers& addRoadsideSpeedDial(Scene& scene, const racekit::Track& track);

}  // namespace bl::scenes
