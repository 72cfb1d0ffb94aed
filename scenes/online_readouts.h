#pragma once
// The two web read-outs on a board on the garage's back wall: where the player is, and the
// temperature.

namespace bl {
class GameObject;
class Scene;
}  // namespace bl

namespace bl::scenes {

/// Returns the object whose WallReadouts shows the texts only while the garage's main screen is
/// up (see showReadoutsWith).
GameObject& buildOnlineReadouts(Scene& scene);
/// The read-outs are drawn only while shownWith is active: the camera pans and the pages open
/// over the wall, and a line of text peeking out between a page's panels would look left over.
void showReadoutsWith(GameObject& readouts, GameObject& shownWith);

}  // namespace bl::scenes
