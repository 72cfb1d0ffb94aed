/*
 * Eases the object towards its target once a frame. The update step looks for the "Player" object
 * only while there is no target; lateUpdate then moves the object with smoothDamp, passing in the
 * velocity member so that each step carries on from the last.
 */
#include "instruments/follow_camera.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace bl {

Vec3 mycamerafollow::smoothDamp(Vec3 current, Vec3 goal, Vec3& velocity, float smoothTime, float dt) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.f / t;
    const float x = omega * dt;
    const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - goal;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    Vec3 next = goal + (change + temp) * k;
    // Never overshoot: a step that passes the goal stops on it.
    if (glm::dot(goal - current, next - goal) > 0.f) {
        next = goal;
        velocity = Vec3(0.f);
    }
    return next;
}

void mycamerafollow::update() {
    if (target) return;
    if (GameObject* player = scene().findWithTag("Player")) target = Ref<Transform>(&player->transform());
}

void mycamerafollow::lateUpdate() {
    Transform* followed = target.get();
    if (!followed) return;
    const Vec3 at = followed->position();
    const Vec3 goal{0.f, at.y, at.z};
    transform().setPosition(smoothDamp(transform().position(), goal, velocity, smoothTime, time().deltaTime));
}

}  // namespace bl
