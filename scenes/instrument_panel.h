#pragma once
// The instruments as the play scenes author them: the needles in the vehicles' cabs, a speed
// and gear read-out, a follow camera and the horn button's pressed look. The traffic runs use
// them; the race screens and the lap scene can call them the same way.

#include "platform/engine/scene.h"

namespace bl {
class HORNAnim;
class MeterNeedle;
class mycamerafollow;
class speedometercarsnew;
}  // namespace bl

namespace bl::scenes {

/// Turns the speed and RPM needles of whichever vehicle is driving (the cab's "light" and
/// "light1" parts).
MeterNeedle& addDashboardNeedles(Scene& scene);

/// Speed and gear in world text riding on player at textAt (its own coordinates), with a speed
/// bar and a gear bar at the bottom middle of canvas.
speedometercarsnew& addSpeedReadout(GameObject& canvas, GameObject& player, Vec3 textAt);

/// A camera rig that glides after the "Player" vehicle along the road's middle; the camera
/// sits at offset from the rig, looking at the rig's point ahead. It is the scene's main
/// camera while its object is active.
mycamerafollow& addFollowCamera(Scene& scene, std::string name, Vec3 offset, Vec3 lookAhead,
                                float smoothTime);

/// Marks button as the horn: it presses in while held.
HORNAnim& addHornAnimation(GameObject& button);

}  // namespace bl::scenes
