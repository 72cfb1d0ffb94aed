#include "platform/traffic/run_camera.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/traffic/run_views.h"

namespace bl {

void RunCamera::onEnable() {
    spawned_ = PlayerRunView::OnPlayerSpawned.subscribe(*this, [this](PlayerRunView& p) {
        setTarget(&p.gameObject().transform());
        runOver_ = false;
    });
    died_ = PlayerRunView::OnPlayerDied.subscribe(*this, [this](PlayerRunView&) { runOver_ = true; });
}

void RunCamera::onDisable() {
    PlayerRunView::OnPlayerSpawned.unsubscribe(spawned_);
    PlayerRunView::OnPlayerDied.unsubscribe(died_);
}

void RunCamera::setTarget(Transform* target) {
    target_ = Ref<Transform>(target);
    eye_.reset();
    if (target)
        if (GameObject* eye = target->gameObject().findChild("CameraFirstPerson")) eye_ = Ref<Transform>(&eye->transform());
    snapped_ = false;
}

void RunCamera::changeView() {
    mode = static_cast<RunCameraMode>((static_cast<int>(mode) + 1) % 3);
    snapped_ = false;
}

void RunCamera::desiredPose(const Transform& t, Vec3& position, Quat& rotation) const {
    // Follow the road's direction rather than every wobble of the body, except from the seat.
    Vec3 forward = t.forward();
    forward.y = 0.f;
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : kForward;
    Quat heading = lookRotation(forward);
    Vec3 at = t.position();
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
            position = at + heading * thirdPersonOffset;
            rotation = lookRotation(at + forward * 8.f + Vec3{0.f, 1.2f, 0.f} - position);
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

void RunCamera::lateUpdate() {
    Transform* t = target_.get();
    if (!t) return;
    const float dt = time().unscaledDeltaTime;
    if (runOver_) orbit_ += 12.f * dt;
    Vec3 position;
    Quat rotation;
    desiredPose(*t, position, rotation);
    if (!snapped_ || mode == RunCameraMode::FirstPerson) {
        transform().setPositionAndRotation(position, rotation);
        previousTarget_ = t->position();
        snapped_ = true;
        return;
    }
    // Smooth the offset from the vehicle, not the position, so the camera never falls behind
    // at speed. Frame-rate independent, and in real time so it settles while paused too.
    float k = 1.f - std::exp(-followSharpness * dt);
    Vec3 at = t->position();
    Vec3 offset = glm::mix(transform().position() - previousTarget_, position - at, k);
    previousTarget_ = at;
    transform().setPositionAndRotation(at + offset, glm::slerp(transform().rotation(), rotation, k));
}

}  // namespace bl
