/*
 * Copies the vehicle's speed, gear and nitro capacity into fields for the race screens and turns
 * the car during drift races. The frame and the fixed step both call refresh(); assistDrift()
 * follows it in the fixed step, so the vehicle pointer has just been looked up again if it was
 * null.
 */
#include "platform/racekit/circuit_controllers.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl::racekit {

void CircuitVehicleController::awake() { vehicle_ = gameObject().getComponent<VehicleController>(); }

void CircuitVehicleController::refresh() {
    if (!vehicle_) vehicle_ = gameObject().getComponent<VehicleController>();
    speedUnit = VehicleSettings::instance().speedUnit;
    // Without a vehicle the read-outs keep their last values.
    if (!vehicle_) return;
    // The package measures in km/h; the race screens show the unit of the global settings.
    const float kmh = vehicle_->speed();
    currentSpeed = speedUnit == SpeedUnit::Mph ? kmh * 0.621371f : kmh;
    currentGear = vehicle_->currentGear();
    nitroCapacity = vehicle_->useNOS ? vehicle_->nosCapacity() : 0.f;
}

void CircuitVehicleController::assistDrift() {
    assisting_ = false;
    if (!driftAssist || !vehicle_) return;
    const VehicleInput& in = vehicle_->appliedInput();
    Rigidbody* body = vehicle_->rigidbody();
    if (!body || !in.handbrake || std::abs(in.steer) < 0.05f || vehicle_->speed() < driftAssistFrom) return;
    const Vec3 up = vehicle_->transform().up();
    const float yawRate = glm::dot(body->angularVelocity(), up);
    const float wanted = in.steer * driftYawRate;
    // With steer 0.5 the wanted rate is 0.8 rad/s; at a present 0.3 the torque is 0.5 * 8 = 4
    // rad/s².
    body->addTorque(up * ((wanted - yawRate) * driftAssistGain), ForceMode::Acceleration);
    assisting_ = true;
}

void CircuitVehicleController::fixedUpdate() {
    refresh();
    assistDrift();
}
void CircuitVehicleController::update() { refresh(); }

}  // namespace bl::racekit
