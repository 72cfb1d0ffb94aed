#pragma once
// The instruments as the play scenes author them: the dashboard's dials in view (or the
// needles in the vehicles' cabs), a speed and gear read-out, a follow camera and the horn
// button's pressed look. The traffic runs use
// them; the race screens and the lap scene can call them the same way.

#include "platform/engine/scene.h"
#include "platform/ui/ui_authoring.h"

namespace bl {
class HORNAnim;
class MeterNeedle;
class mycamerafollow;
class speedometercarsnew;
}  // namespace bl

namespace bl::scenes {

/// Turns the speed and RPM needles after whichever vehicle is driving: the first active pair
/// tagged "light" and "light1", the view's dials where the scene has them, else the cab's.
MeterNeedle& addDashboardNeedles(Scene& scene);

/// A speed dial and a revolutions dial at the bottom of camera's view, their needles the ones
/// the dashboard needles turn (tags "light" and "light1"; the first active pair in the scene
/// is the one that moves, so they are authored before any vehicle). Returns their holder.
GameObject& addViewDials(GameObject& camera);

/// Speed and gear in world text riding on player at textAt (its own coordinates; world text
/// reads from behind the vehicle, the chase camera's side), size times a dashboard's own size,
/// with a speed bar and a gear bar on canvas at barsAt.
speedometercarsnew& addSpeedReadout(GameObject& canvas, GameObject& player, Vec3 textAt, const ui::Layout& barsAt,
                                    float size = 1.f);

/// A camera rig that glides after the "Player" vehicle along the road's middle; the camera
/// sits at offset from the rig, looking at the rig's point ahead. It is the scene's main
/// camera while its object is active.
mycamerafollow& addFollowCamera(Scene& scene, std::string name, Vec3 offset, Vec3 lookAhead, float smoothTime);

/// Marks button as the horn: it presses in while held.
HORNAnim& addHornAnimation(GameObject& button);

}  // namespace bl::scenes
