#include "platform/racekit/circuit_controllers.h"

#include "platform/engine/game_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl::racekit {

void CircuitVehicleController::awake() {
    vehicle_ = gameObject().getComponent<VehicleController>();
}

void CircuitVehicleController::refresh() {
    if (!vehicle_) vehicle_ = gameObject().getComponent<VehicleController>();
    speedUnit = VehicleSettings::instance().speedUnit;
    if (!vehicle_) return;
    // The package measures in km/h; the race screens show the unit of the global settings.
    const float kmh = vehicle_->speed();
    currentSpeed = speedUnit == SpeedUnit::Mph ? kmh * 0.621371f : kmh;
    currentGear = vehicle_->currentGear();
    nitroCapacity = vehicle_->useNOS ? vehicle_->nosCapacity() : 0.f;
}

void CircuitVehicleController::fixedUpdate() {
    refresh();
}
void CircuitVehicleController::update() {
    refresh();
}

}  // namespace bl::racekit
