#pragma once
// How the player vehicle templates are fitted for the garage: each gets its Quelm_ModApplier,
// painting its body and tuned to what its level-5 upgrades reach.

namespace bl {
class GameObject;
}

namespace bl::scenes {

/// Fits the applier to a player vehicle template's root (call it from the template's builder,
/// after the vehicle is built). A root that is not one of playerVehicles() is left alone, with
/// a log line.
void fitPlayerVehicleMods(GameObject& vehicleRoot);

}  // namespace bl::scenes
