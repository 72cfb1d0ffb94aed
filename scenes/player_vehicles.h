#pragma once
// The player's vehicles: templates "PlayerCar1" to "PlayerCar7" and the bomb-mode bus
// "BombedBus".
//
// Every vehicle is laid out the same way (N is the template name):
//
//   N                  tag "Player"; Rigidbody, VehicleController. Its origin is at the height
//                      of the wheel mounts, so a spawn point belongs rideHeight above the road.
//     COM              the centre of mass, low between the axles
//     Chassis          carries the body
//       Body           tag "Hi": the paintable body (bodyRenderer, material 0) and its collider
//       Cabin / Roof   tag "Hi": more paintable body, with colliders
//       Windows, Bumpers, Grille ...
//       Interior
//         Dashboard    tag "dash"
//         HandLeft, HandRight   tag "hands"
//         SpeedNeedle  tag "light"    RpmNeedle  tag "light1"   (vehicles with a dashboard)
//     Lights           HeadlightL/R (VehicleLight Headlight, spot light), BrakeLightL/R
//                      (VehicleLight BrakeLight, red point light), ReverseLight
//     Wheel Colliders  FL, FR, RL, RR (WheelCollider)
//     Wheels           WheelFL ... : the visible wheels; their Tyre and Rim carry tag "W3"

#include <functional>
#include <string>
#include <vector>

namespace bl {
class GameObject;
}

namespace bl::scenes {

struct PlayerVehicleInfo {
    std::string templateName;
    /// Height of the vehicle's origin above the road when it stands still.
    float rideHeight;
    /// Path from the root to the body renderer that takes the paint, and its material slot.
    std::string bodyRendererPath;
    int materialIndex;
    /// The sideways grip (VehicleController::lateralGrip) it steers with on the highway, where
    /// a tap of the steering is a lane change; the template keeps a circuit's gentler one.
    float highwayLateralGrip = 0.f;
    /// The template's own, a circuit's (the race set-ups scale it).
    float lateralGrip = 0.f;
    /// Stock top speed (km/h), before any upgrade: the race set-ups pick rivals by it.
    float topSpeed = 0.f;
};

/// The eight vehicle templates, in catalogue order (the bomb bus last).
const std::vector<PlayerVehicleInfo>& playerVehicles();
/// Registers the vehicle templates; call it after the run settings are filled (the horn takes
/// their siren). `extra`, when given, runs on each vehicle's root after it is built: the game's
/// own components of the player vehicle go on there.
void registerPlayerVehicles(std::function<void(GameObject& root)> extra = {});
/// The look of a player vehicle alone, for a showroom that only turns it: its "Chassis" with
/// the body (the parts tagged "Hi" take its paint) and its "Wheels", without physics, a
/// controller, lamps or the game's components. root's origin is on the ground. False, with
/// nothing built, for a name that is not one of playerVehicles().
bool buildVehicleLook(GameObject& root, const std::string& templateName);

}  // namespace bl::scenes
