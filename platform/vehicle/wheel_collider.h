#pragma once
// A wheel of a vehicle, as physics sees it: where its suspension is mounted (this object's
// position), its radius and how far the suspension travels. The vehicle's controller turns
// every wheel collider among its children into a ray-cast wheel and keeps the state below up
// to date; the wheel's visible model is a separate object that the controller moves.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class WheelCollider : public Component {
    BL_COMPONENT(WheelCollider)
public:
    /// Metres.
    float radius = 0.4f;
    /// Full suspension travel in metres. At rest the wheel hangs half of it below this object,
    /// so a vehicle set down at (ground + height above the wheel + radius + half the travel)
    /// stands still at once.
    float suspensionDistance = 0.2f;
    /// Which wheels steer, drive and hold the handbrake.
    bool steers = false;
    bool driven = true;
    bool handbrake = false;
    /// The visible wheel: axle along its x axis, centred on its origin.
    Ref<GameObject> model;

    // Kept by the controller after each physics step.
    bool isGrounded() const { return grounded_; }
    Vec3 contactPoint() const { return contactPoint_; }
    /// Current steering angle in degrees (+ towards +x).
    float steerAngle() const { return steerAngle_; }
    /// Revolutions per minute, + rolling forward.
    float rpm() const { return rpm_; }
    /// How far the suspension is compressed, 0 (hanging) to 1 (fully in).
    float compression() const { return compression_; }

private:
    friend class VehicleController;
    bool grounded_ = false;
    Vec3 contactPoint_{0.f};
    float steerAngle_ = 0.f;
    float rpm_ = 0.f;
    float compression_ = 0.f;
};

}  // namespace bl
