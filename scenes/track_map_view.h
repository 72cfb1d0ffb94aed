#pragma once
// The track map's place on a race screen: bottom left, over the steering pads and under the
// standings, where no control and no read-out stands at any screen shape.

#include "platform/render/color.h"

namespace bl {
class GameObject;
class TrackMap;
namespace racekit {
class Track;
}  // namespace racekit
}  // namespace bl

namespace bl::scenes {

/// Adds the map to a race screen's driving panel; track may be left empty for a race manager's.
TrackMap& addTrackMap(GameObject& hud, Rgba playerColor, const racekit::Track* track = nullptr);

}  // namespace bl::scenes
