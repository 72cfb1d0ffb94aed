// One physics step of the vehicle: input, engine and gearbox, brakes, steering and the
// highway assists. Runs in fixedUpdate, before the world steps the raycast vehicle.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl {
namespace {

constexpr float kKmh = 3.6f;
/// Below this (m/s) the vehicle counts as stopped: braking then holds it, and a held brake
/// becomes reverse.
constexpr float kStopped = 1.f;
constexpr float kReverseAfterSeconds = 0.3f;
/// Multipliers of the engine's pull from the gear's ratio to the wheel: a plain final drive.
constexpr float kFinalDrive = 3.f;
constexpr float kNosPull = 1.6f;
constexpr float kTurboPull = 1.2f;
constexpr float kNosSecondsFull = 4.f;
constexpr float kNosRefillPerSecond = 0.1f;
/// Deceleration of a rolling vehicle in gear without throttle, and rolling resistance.
constexpr float kEngineBraking = 0.5f;
constexpr float kRollingResistance = 0.12f;
/// Assists work from this speed (m/s) and reach full strength at twice it.
constexpr float kAssistFrom = 6.f;

bool finite(float v) { return std::isfinite(v); }

/// The engine pulls hardest in the middle of its range.
float torqueCurve(float rpmShare) { return 0.75f + 0.25f * std::sin(3.14159265f * std::clamp(rpmShare, 0.f, 1.f)); }

}  // namespace

void VehicleController::readInput() {
    VehicleInput in = externalInput ? ownInput_ : engine().service<VehicleInputSource>().input();
    if (!finite(in.throttle) || !finite(in.brake) || !finite(in.steer)) {
        if (!warnedBadInput_)
            log::warning("Vehicle input of " + gameObject().name() + " is not a number; treated as released");
        warnedBadInput_ = true;
    } else {
        warnedBadInput_ = false;
    }
    in.clamp();
    if (!canControl) {
        // Without control the vehicle rolls on as it was going: nothing pressed, wheel straight.
        in.throttle = in.brake = in.steer = 0.f;
        in.nos = in.handbrake = in.horn = false;
    }
    if (!engineRunning_) {
        in.throttle = 0.f;
        in.nos = false;
    }
    applied_ = in;
}

float VehicleController::steerLimitDegrees(float speedMs) const {
    // At speed, full lock is the angle that asks for lateralGrip of sideways pull, a bit more
    // with the steering assist; at walking pace it is the full lock.
    const float grip = std::max(0.5f, lateralGrip) * (1.f + 0.15f * std::max(0.f, steeringAssistStrength));
    const float v2 = std::max(speedMs * speedMs, 1.f);
    const float limit = std::atan(grip * wheelbase_ / v2) * 57.29578f;
    return std::min(maxSteerAngle, limit);
}

void VehicleController::fixedUpdate() {
    Rigidbody* rb = body_.get();
    if (!vehicle_ || !rb || !rb->inWorld()) return;
    const float dt = time().deltaTime;
    if (dt <= 0.f) return;
    readInput();
    const Transform& t = transform();
    const Vec3 v = rb->velocity();
    forwardSpeed_ = glm::dot(v, t.forward()) * kKmh;
    speed_ = glm::length(v) * kKmh;
    groundedWheels_ = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        groundedWheels_ += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    drive(dt);
    steer(dt);
    assist(dt);
    if ((applied_.throttle > 0.f || applied_.brake > 0.f || std::abs(applied_.steer) > 0.f) && rb->isSleeping())
        rb->wakeUp();
}

void VehicleController::drive(float dt) {
    Rigidbody& rb = *body_;
    const float vf = forwardSpeed_ / kKmh;
    float throttle = applied_.throttle;
    float brake = applied_.brake;

    // The automatic box: a held brake at a standstill selects reverse, throttle selects drive.
    if (direction_ == 1) {
        if (brake > 0.f && throttle <= 0.f && vf < kStopped) {
            reverseHold_ += dt;
            if (reverseHold_ >= kReverseAfterSeconds) direction_ = -1;
        } else {
            reverseHold_ = 0.f;
        }
    } else if (throttle > 0.f && vf > -kStopped) {
        direction_ = 1;
        reverseHold_ = 0.f;
    }
    // In reverse the pedals swap: the brake drives backwards and the throttle stops it.
    float pedal = direction_ == 1 ? throttle : brake;
    braking_ = direction_ == 1 ? brake : throttle;
    if (braking_ > 0.f) pedal = 0.f;

    // NOS burns while held with the throttle down; the bottle refills slowly.
    nosActive_ = useNOS && applied_.nos && direction_ == 1 && pedal > 0.f && nos_ > 0.01f;
    if (nosActive_)
        nos_ = std::max(0.f, nos_ - dt / kNosSecondsFull);
    else
        nos_ = std::min(1.f, nos_ + dt * kNosRefillPerSecond);

    const float limit = direction_ == 1 ? topSpeed() : std::max(1.f, reverseMaximumSpeed);
    const float share = std::abs(forwardSpeed_) / limit;
    gearbox_.setTuning(gearboxTuning);
    gearbox_.update(share, pedal, engineRunning_, dt);

    float force = 0.f;
    if (engineRunning_ && pedal > 0.f && drivenWheels_ > 0 && !wheels_.empty()) {
        // The pull fades out over the last 1.5 % below the limit, so the top speed is reached
        // and never passed under the vehicle's own power.
        const float fade = std::clamp((1.f - share) / 0.015f, 0.f, 1.f);
        float boost = 1.f;
        if (useTurbo) boost *= kTurboPull;
        if (nosActive_) boost *= kNosPull;
        const float radius = wheels_.front()->radius;
        force = pedal * engineTorque * gearbox_.pull() * kFinalDrive / radius * torqueCurve(gearbox_.rpmShare()) *
                fade * boost * static_cast<float>(direction_);
    }

    const float perDriven = drivenWheels_ > 0 ? force / static_cast<float>(drivenWheels_) : 0.f;
    const bool stopped = std::abs(vf) < 0.3f && force == 0.f;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const WheelCollider& w = *wheels_[static_cast<std::size_t>(i)];
        vehicle_->applyEngineForce(w.driven ? perDriven : 0.f, i);
        // Bullet's brake is an impulse limit per step.
        float brakeForce = braking_ * brakeTorque / w.radius;
        if (applied_.handbrake && w.handbrake) brakeForce = std::max(brakeForce, 2.f * brakeTorque / w.radius);
        // Standing still without throttle the wheels hold, so a parked vehicle never creeps.
        if (stopped && brakeForce == 0.f) brakeForce = 0.3f * brakeTorque / w.radius;
        vehicle_->setBrake(brakeForce * dt, i);
    }

    // Air drag and rolling resistance always; engine braking when coasting in gear.
    const Vec3 v = rb.velocity();
    const float speedMs = glm::length(v);
    if (speedMs > 0.05f) {
        const Vec3 back = -v / speedMs;
        float resist = aeroDrag * speedMs * speedMs + rb.mass() * kRollingResistance * std::min(1.f, speedMs);
        if (canControl && engineRunning_ && pedal == 0.f && braking_ == 0.f && std::abs(vf) > 2.f)
            resist += rb.mass() * kEngineBraking;
        // Never more than what stops it within the step: resistance does not push backwards.
        resist = std::min(resist, rb.mass() * speedMs / dt);
        rb.addForce(back * resist);
    }
}

void VehicleController::steer(float dt) {
    const float assistRate = 2.5f + 1.25f * std::max(0.f, steeringAssistStrength);
    const float target = applied_.steer;
    // Back to centre faster than away from it: the wheel self-aligns.
    const float rate = (std::abs(target) < std::abs(steer_) || target * steer_ < 0.f) ? assistRate * 1.5f : assistRate;
    const float step = rate * dt;
    steer_ += std::clamp(target - steer_, -step, step);
    const float angle = steer_ * steerLimitDegrees(std::abs(forwardSpeed_) / kKmh);
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        WheelCollider& w = *wheels_[static_cast<std::size_t>(i)];
        const float a = w.steers ? angle : 0.f;
        w.steerAngle_ = a;
        vehicle_->setSteeringValue(a * 0.01745329f, i);
    }
}

void VehicleController::assist(float dt) {
    Rigidbody& rb = *body_;
    if (groundedWheels_ < 2) return;
    const Transform& t = transform();
    const Vec3 up = t.up();
    const Vec3 v = rb.velocity();
    const float vf = forwardSpeed_ / kKmh;
    const float blend = std::clamp((std::abs(vf) - kAssistFrom) / kAssistFrom, 0.f, 1.f);
    if (blend <= 0.f) return;

    // Steering assist: hold the yaw rate the steering asks for (a bicycle model of the front
    // wheels), and bleed off sideways slip. Stronger assist follows faster and slides less.
    const float s = std::max(0.f, steeringAssistStrength);
    if (s > 0.f) {
        float frontAngle = 0.f;
        for (const WheelCollider* w : wheels_)
            if (w->steers) frontAngle = w->steerAngle_ * 0.01745329f;
        const float wanted = vf * std::tan(frontAngle) / wheelbase_;
        const float actual = glm::dot(rb.angularVelocity(), up);
        const float gain = 2.f * s * blend;
        rb.addTorque(up * ((wanted - actual) * gain), ForceMode::Acceleration);
        const Vec3 side = t.right();
        const float slip = glm::dot(v, side);
        const float correction = std::clamp(-slip * 0.6f * s * blend, -3.f, 3.f);
        rb.addForce(side * correction, ForceMode::Acceleration);
    }

    // Braking assist: a direct pull against the motion on top of the wheel brakes.
    const float b = std::max(0.f, brakingAssistStrength);
    const float speedMs = glm::length(v);
    if (b > 0.f && braking_ > 0.f && speedMs > 1.5f) {
        float decel = braking_ * 1.5f * b * blend;
        decel = std::min(decel, speedMs / dt);
        rb.addForce(-v / speedMs * decel, ForceMode::Acceleration);
    }
}

}  // namespace bl
