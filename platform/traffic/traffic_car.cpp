#include "platform/traffic/traffic_car.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/traffic_spawner.h"

namespace bl {

void TrafficCar::awake() { body_ = Ref<Rigidbody>(gameObject().getComponent<Rigidbody>()); }

void TrafficCar::place(int lane, float z, int direction, float speed) {
    lane_ = targetLane_ = std::clamp(lane, 0, highway::kLaneCount - 1);
    direction_ = direction < 0 ? -1 : 1;
    x_ = fromX_ = highway::laneCentre(lane_);
    z_ = z;
    cruiseSpeed = speed_ = speed;
    changing_ = false;
    progress_ = 0.f;
    if (spawner_) spawner_->reindex(*this);
    apply(true);
}

void TrafficCar::setNight(bool night) {
    for (Ref<GameObject>& part : nightParts)
        if (GameObject* o = part.get()) o->setActive(night);
}

bool TrafficCar::changeLines() {
    if (changing_) return false;
    int side = Random::range(0, 2) == 0 ? -1 : 1;
    // An outer lane has one neighbour only; the car still moves over, to the side it can. A lane
    // with a car beside it, or one coming up fast behind, is no way to go.
    int next = highway::neighbourLane(lane_, side);
    if (next >= 0 && spawner_ && !spawner_->roomToMoveInto(*this, next)) next = -1;
    if (next < 0) next = highway::neighbourLane(lane_, -side);
    if (next >= 0 && spawner_ && !spawner_->roomToMoveInto(*this, next)) next = -1;
    if (next < 0) return false;
    targetLane_ = next;
    fromX_ = x_;
    progress_ = 0.f;
    changing_ = true;
    if (spawner_) spawner_->reindex(*this);
    return true;
}

void TrafficCar::onMessage(std::string_view message) {
    if (message == "ChangeLines") changeLines();
}

void TrafficCar::fixedUpdate() {
    const float dt = time().fixedDeltaTime;
    float wanted = cruiseSpeed;
    float braking = 3.f;
    const TrafficCar* ahead = spawner_ ? spawner_->carAhead(*this) : nullptr;
    if (spawner_) {
        // Close up on a slower car ahead in the lane, never into it: bumper to bumper, so a
        // coach keeps the same room behind a lorry as a hatchback does.
        if (ahead) {
            const float gap = std::abs(ahead->z_ - z_) - 0.5f * (length + ahead->length);
            if (gap < 30.f) {
                wanted = std::min(wanted, ahead->speed_ * std::clamp((gap - 5.f) / 12.f, 0.f, 1.2f));
                // Brake as hard as it takes to stop closing before the gap is gone.
                const float closing = speed_ - ahead->speed_;
                if (closing > 0.f) braking = std::max(braking, closing * closing / (2.f * std::max(gap - 2.f, 0.5f)));
            }
        }
        // The player's vehicle only counts when it is in front: oncoming cars do not stop for
        // a vehicle on their side of the road (that is the risk of driving there).
        float gap = 0.f, playerSpeed = 0.f;
        if (direction_ > 0 && spawner_->playerAhead(*this, gap, playerSpeed) && gap < 30.f)
            wanted = std::min(wanted, std::max(0.f, playerSpeed) * std::clamp((gap - 9.f) / 12.f, 0.f, 1.2f));
    }
    // Traffic eases its speed rather than jumping, about 3 m/s² either way.
    speed_ += std::clamp(wanted - speed_, -std::min(braking, 12.f) * dt, 3.f * dt);
    z_ += static_cast<float>(direction_) * speed_ * dt;
    if (ahead) {
        // Whatever the speeds, a car stops a metre short of the one in front: traffic never
        // drives through traffic.
        const float limit = ahead->z_ - static_cast<float>(direction_) * (0.5f * (length + ahead->length) + 1.f);
        if ((z_ - limit) * static_cast<float>(direction_) > 0.f) {
            z_ = limit;
            speed_ = std::min(speed_, ahead->speed_);
        }
    }
    if (spawner_) spawner_->carMoved(*this);
    if (changing_) {
        progress_ = std::min(1.f, progress_ + dt / std::max(0.1f, laneChangeTime));
        float eased = progress_ * progress_ * (3.f - 2.f * progress_);
        x_ = fromX_ + (highway::laneCentre(targetLane_) - fromX_) * eased;
        if (progress_ >= 1.f) {
            changing_ = false;
            lane_ = targetLane_;
            x_ = highway::laneCentre(lane_);
        }
    }
    apply(false);
}

void TrafficCar::apply(bool teleport) {
    // Nose into the lane change a little, as a driver does.
    float yaw = direction_ > 0 ? 0.f : 180.f;
    if (changing_) {
        float lateral = (highway::laneCentre(targetLane_) - fromX_) * (1.f - std::abs(2.f * progress_ - 1.f));
        yaw += static_cast<float>(direction_) * std::clamp(lateral * 2.f, -8.f, 8.f);
    }
    // The height through the parent alone: the car's own world pose was just moved by the
    // physics and would be worked out again for one number.
    const Transform* parent = transform().parent();
    const Vec3 local = transform().localPosition();
    Vec3 position{x_, parent ? parent->transformPoint(local).y : local.y, z_};
    if (yaw != appliedYaw_) {
        appliedYaw_ = yaw;
        appliedRotation_ = eulerToQuat({0.f, yaw, 0.f});
    }
    const Quat rotation = appliedRotation_;
    Rigidbody* body = body_.get();
    if (!body || teleport) {
        transform().setPositionAndRotation(position, rotation);
        return;
    }
    body->movePosition(position);
    body->moveRotation(rotation);
}

}  // namespace bl
