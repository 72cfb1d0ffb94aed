#include "platform/racekit/circuit_controllers.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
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

void CircuitVehicleController::assistOffWall(float dt) {
    Rigidbody* body = vehicle_ ? vehicle_->rigidbody() : nullptr;
    const VehicleInput& in = vehicle_ ? vehicle_->appliedInput() : VehicleInput{};
    const bool going = body && wallAssist && in.throttle > 0.5f && in.brake < 0.1f;
    const float speed = vehicle_ ? std::abs(vehicle_->speed()) : 0.f;
    pressedSeconds_ = going && speed < wallSpeed ? pressedSeconds_ + dt : 0.f;
    // Once it has started helping it keeps on until the car rolls freely: the first nudge off
    // the wall is followed by the nose catching it again.
    if (pressedSeconds_ >= wallAfter) wallTurning_ = true;
    if (!going || std::abs(in.steer) < 0.3f || speed > 3.f * wallSpeed) wallTurning_ = false;
    if (!wallTurning_) return;
    const Vec3 up = vehicle_->transform().up();
    const float yawRate = glm::dot(body->angularVelocity(), up);
    // The same sense as the drift assist's: steering right is a positive yaw about up.
    const float wanted = in.steer * wallYawRate;
    if (wanted > 0.f ? yawRate < wanted : yawRate > wanted)
        body->addTorque(up * ((wanted - yawRate) * 8.f), ForceMode::Acceleration);
}

void CircuitVehicleController::fixedUpdate() {
    refresh();
    assistDrift();
    assistOffWall(time().fixedDeltaTime);
}
void CircuitVehicleController::update() { refresh(); }

}  // namespace bl::racekit
