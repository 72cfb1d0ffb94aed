/*
 * Drives the run's camera from outside, above or inside the player's vehicle, and circles the
 * vehicle once the run is over. Spawn and death events choose the target and the run-over state;
 * after that lateUpdate does the per-frame work: swap the glass, follow speed and crashes, compute
 * the wanted pose, then snap to it or ease towards it. The snapped_ flag links the parts: clearing
 * it makes the next frame jump to the new pose instead of gliding there.
 */
#include "platform/traffic/run_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/traffic/run_views.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

void RunCamera::onEnable() {
    spawned_ = PlayerRunView::OnPlayerSpawned.subscribe(*this, [this](PlayerRunView& p) {
        setTarget(&p.gameObject().transform());
        run_ = Ref<PlayerRunView>(&p);
        // Starting from the run's current count keeps crashes already counted at spawn from
        // setting off a shake.
        crashesSeen_ = p.readout().crashes;
        runOver_ = false;
    });
    died_ = PlayerRunView::OnPlayerDied.subscribe(*this, [this](PlayerRunView&) { runOver_ = true; });
}

void RunCamera::onDisable() {
    // Restores the glass first, since no lateUpdate will do so while the camera is disabled.
    seeThroughGlass(false);
    PlayerRunView::OnPlayerSpawned.unsubscribe(spawned_);
    PlayerRunView::OnPlayerDied.unsubscribe(died_);
}

void RunCamera::setTarget(Transform* target) {
    // Besides restoring the old vehicle's glass, this clears glassSwapped_; left set, it would
    // make the next swap return early and leave the new vehicle's glass as it was.
    seeThroughGlass(false);
    target_ = Ref<Transform>(target);
    eye_.reset();
    chase_.reset();
    vehicle_ = Ref<VehicleController>(target ? target->gameObject().getComponent<VehicleController>() : nullptr);
    if (target)
        if (GameObject* eye = target->gameObject().findChild("CameraFirstPerson"))
            eye_ = Ref<Transform>(&eye->transform());
    if (target)
        if (GameObject* chase = target->gameObject().findChild("CameraChase"))
            chase_ = Ref<Transform>(&chase->transform());
    snapped_ = false;
}

void RunCamera::changeView() {
    // The wrap relies on the three modes being numbered 0 to 2; a fourth needs the 3 changed too.
    mode = static_cast<RunCameraMode>((static_cast<int>(mode) + 1) % 3);
    snapped_ = false;
}

void RunCamera::desiredPose(const Transform& t, Vec3& position, Quat& rotation) const {
    // Follow the road's direction rather than every wobble of the body, except from the seat.
    Vec3 forward = t.forward();
    forward.y = 0.f;
    // A vehicle pointing almost straight up or down has no usable flat direction, and normalizing
    // a near-zero vector would give a broken heading.
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : kForward;
    Quat heading = lookRotation(forward);
    Vec3 at = t.position();
    // Comes before the switch, so the orbit replaces whichever view was chosen.
    if (runOver_) {
        Quat around = eulerToQuat({0.f, orbit_, 0.f});
        position = at + around * Vec3{0.f, 5.f, -12.f};
        rotation = lookRotation(at + Vec3{0.f, 1.f, 0.f} - position);
        return;
    }
    switch (mode) {
        case RunCameraMode::Top:
            position = at + heading * topOffset;
            rotation = lookRotation(at + forward * 6.f - position);
            break;
        case RunCameraMode::ThirdPerson:
            // The vehicle's own chase pose is taken about the road's heading, not the body's
            // roll and pitch, so the view stays level through a lane change.
            if (const Transform* chase = chase_.get()) {
                position = at + heading * chase->localPosition();
                rotation = heading * chase->localRotation();
            } else {
                position = at + heading * thirdPersonOffset;
                rotation = lookRotation(at + forward * lookAhead + Vec3{0.f, 1.2f, 0.f} - position);
            }
            break;
        case RunCameraMode::FirstPerson:
            if (const Transform* eye = eye_.get()) {
                position = eye->position();
                rotation = eye->rotation();
            } else {
                position = t.transformPoint(firstPersonOffset);
                rotation = t.rotation();
            }
            break;
    }
}

float RunCamera::fieldOfViewFor(float kmh, bool nos) const {
    const float share = std::clamp(kmh / std::max(fastSpeedKmh, 1.f), 0.f, 1.f);
    // Eased, so cruising speeds stay near the rest view and the widening comes near the top.
    const float eased = share * share * (3.f - 2.f * share);
    // The easing is flat at both ends and steepest midway: a quarter of fastSpeedKmh gives 0.16 of
    // the widening, half gives 0.5, three quarters 0.84. NOS adds on top, so the result can pass
    // fastFieldOfView.
    return restFieldOfView + (fastFieldOfView - restFieldOfView) * eased + (nos ? nosFieldOfView : 0.f);
}

float RunCamera::motionCueFor(float kmh, bool nos) const {
    const float share = std::clamp(kmh / std::max(fastSpeedKmh, 1.f), 0.f, 1.f);
    // Stopping at 0.99 keeps the divisor below from reaching zero.
    const float start = std::clamp(speedLinesFrom, 0.f, 0.99f);
    // Rescales the speed above the threshold to 0..1. With speedLinesFrom at 0.6 and a share of
    // 0.8, over is 0.5 and the cue 0.375, or 0.825 with NOS.
    const float over = std::clamp((share - start) / (1.f - start), 0.f, 1.f);
    // NOS always shows, even from a low speed: the burst is the thing to feel.
    return std::min(1.f, over * 0.75f + (nos ? 0.45f : 0.f));
}

void RunCamera::shake() {
    shakeLeft_ = shakeDuration;
    shakeClock_ = 0.f;
}

void RunCamera::followSpeed(float dt) {
    float kmh = 0.f;
    bool nos = false;
    if (const PlayerRunView* run = run_.get()) {
        const PlayerRunReadout r = run->readout();
        kmh = r.speed;
        // Compares before storing the new count, so several crashes within one frame start a
        // single shake.
        if (r.crashes > crashesSeen_) shake();
        crashesSeen_ = r.crashes;
    }
    if (const VehicleController* v = vehicle_.get()) nos = v->nosActive();
    if (auto* cam = gameObject().getComponent<Camera>()) {
        const float wanted = mode == RunCameraMode::FirstPerson ? restFieldOfView : fieldOfViewFor(kmh, nos);
        // Widen quickly on NOS, settle back gently.
        const float rate = wanted > cam->fieldOfView ? 4.f : 1.5f;
        // The exponential makes the step independent of frame rate: at rate 4 and 60 frames a
        // second, about 6% of the gap closes per frame.
        cam->setFieldOfView(cam->fieldOfView + (wanted - cam->fieldOfView) * (1.f - std::exp(-rate * dt)));
        const float cue = runOver_ ? 0.f : motionCueFor(kmh, nos);
        cam->motionCue += (cue - cam->motionCue) * (1.f - std::exp(-rate * dt));
    }
}

void RunCamera::seeThroughGlass(bool on) {
    // Makes the call cheap to repeat each frame, and stops a second swap from recording the clear
    // material as the original.
    if (on == glassSwapped_) return;
    glassSwapped_ = on;
    if (!on) {
        for (SwappedGlass& g : glass_)
            if (MeshRenderer* r = g.renderer.get()) r->setSharedMaterial(g.original);
        glass_.clear();
        return;
    }
    Transform* t = target_.get();
    if (!t) return;
    static const MaterialRef clear = MaterialLibrary::shared("Glass (from inside)", rgba(0.6f, 0.7f, 0.8f, 0.12f));
    for (MeshRenderer* r : t->gameObject().getComponentsInChildren<MeshRenderer>(true)) {
        const MaterialRef m = r->sharedMaterial();
        if (!m || m->name() != glassMaterial) continue;
        glass_.push_back({Ref<MeshRenderer>(r), m});
        r->setSharedMaterial(clear);
    }
}

void RunCamera::lateUpdate() {
    Transform* t = target_.get();
    // Runs before the null check so that losing the target also resets the swap.
    seeThroughGlass(t && !runOver_ && mode == RunCameraMode::FirstPerson);
    if (!t) return;
    const float dt = time().unscaledDeltaTime;
    followSpeed(dt);
    if (runOver_) orbit_ += 12.f * dt;
    Vec3 position;
    Quat rotation;
    desiredPose(*t, position, rotation);
    if (!snapped_ || mode == RunCameraMode::FirstPerson) {
        transform().setPositionAndRotation(position, rotation);
        // Gives the next smoothed frame a valid base for its offset.
        previousTarget_ = t->position();
        snapped_ = true;
        return;
    }
    // Smooth the offset from the vehicle, not the position, so the camera never falls behind
    // at speed. Frame-rate independent, and in real time so it settles while paused too.
    float k = 1.f - std::exp(-followSharpness * dt);
    Vec3 at = t->position();
    // The old offset is measured from where the vehicle was and applied to where it is now, so a
    // vehicle moving 2 m carries the camera 2 m at once; only the change in offset is eased.
    Vec3 offset = glm::mix(transform().position() - previousTarget_, position - at, k);
    previousTarget_ = at;
    const Quat smoothed = glm::slerp(transform().rotation(), rotation, k);
    // The hit's shake rides on top of the follow, so it never drags the camera off its spring.
    Vec3 jolt(0.f);
    if (shakeLeft_ > 0.f) {
        shakeLeft_ = std::max(0.f, shakeLeft_ - dt);
        shakeClock_ += dt;
        const float fade = shakeLeft_ / std::max(shakeDuration, 1e-3f);
        // Squaring makes the shake die away quickly: with half the time left, a quarter of the
        // amplitude remains.
        const float a = shakeAmplitude * fade * fade;
        jolt = smoothed * Vec3{a * std::sin(shakeClock_ * 61.f), a * 0.7f * std::sin(shakeClock_ * 47.f + 1.3f), 0.f};
    }
    transform().setPositionAndRotation(at + offset + jolt, smoothed);
    // The next frame subtracts previousTarget_ from the camera's position, so adding the jolt here
    // cancels it there and leaves the plain offset.
    previousTarget_ += jolt;
}

}  // namespace bl
