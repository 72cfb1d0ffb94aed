#include "scenes/garage_vehicles.h"

#include <algorithm>

#include "garage/mod_applier.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/player_vehicles.h"

namespace bl::scenes {
namespace {

/// Fully upgraded, a vehicle is this much faster than it left the factory: enough to feel on
/// the highway without a bus outrunning the sports car.
constexpr float kSpeedUpgradeGain = 50.f;
/// The assists every vehicle reaches at level 5 (the templates start between 1 and 1.8).
constexpr float kMaxAssist = 4.f;

}  // namespace

void fitPlayerVehicleMods(GameObject& vehicleRoot) {
    const std::string& name = vehicleRoot.name();
    const auto& vehicles = playerVehicles();
    auto it = std::find_if(vehicles.begin(), vehicles.end(), [&](const PlayerVehicleInfo& v) {
        return name == v.templateName || name == v.templateName + "(Clone)";
    });
    if (it == vehicles.end()) {
        log::error(name + " is not a player vehicle; it gets no Quelm_ModApplier");
        return;
    }
    ModApplierFitting fitting;
    fitting.bodyRendererPath = it->bodyRendererPath;
    fitting.materialIndex = it->materialIndex;
    if (const auto* controller = vehicleRoot.getComponent<VehicleController>())
        fitting.maxUpgradeSpeed = controller->maximumSpeed + kSpeedUpgradeGain;
    fitting.maxUpgradeHandling = kMaxAssist;
    fitting.maxUpgradeBrake = kMaxAssist;
    fitModApplier(vehicleRoot, fitting);
}

}  // namespace bl::scenes
