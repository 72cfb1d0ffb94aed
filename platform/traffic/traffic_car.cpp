#include "platform/traffic/traffic_car.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/traffic_spawner.h"

namespace bl {

void TrafficCar::awake() {
    body_ = Ref<Rigidbody>(gameObject().getComponent<Rigidbody>());
    // The solid collider on the car's own object (the larger trigger is on a child).
    if (const auto* box = gameObject().getComponent<BoxCollider>(); box && !box->isTrigger()) {
        boxCentre_ = box->center();
        boxHalf_ = 0.5f * box->size();
    } else {
        boxCentre_ = {0.f, 0.75f, 0.f};
        boxHalf_ = {0.5f * width, 0.75f, 0.5f * length};
    }
}

bool TrafficCar::hasBody() const {
    const Rigidbody* body = body_.get();
    return body && body->isSimulated() && body->inWorld();
}

void TrafficCar::setSimulated(bool on) {
    if (Rigidbody* body = body_.get()) body->setSimulated(on);
}

bool TrafficCar::rayHits(Vec3 origin, Vec3 direction, float length, float& distance) const {
    // In the car's own axes, the box is axis-aligned: the slab test.
    const Quat inverse = glm::conjugate(appliedRotation_);
    const Vec3 centre = Vec3{x_, appliedY_, z_} + appliedRotation_ * boxCentre_;
    const Vec3 o = inverse * (origin - centre);
    const Vec3 d = inverse * direction;
    float near = 0.f, far = length;
    for (int axis = 0; axis < 3; ++axis) {
        const float h = boxHalf_[axis];
        if (std::abs(d[axis]) < 1e-8f) {
            if (std::abs(o[axis]) > h) return false;
            continue;
        }
        float t0 = (-h - o[axis]) / d[axis];
        float t1 = (h - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    distance = near;
    return true;
}

void TrafficCar::place(int lane, float z, int direction, float speed) {
    lane_ = targetLane_ = std::clamp(lane, 0, highway::kLaneCount - 1);
    direction_ = direction < 0 ? -1 : 1;
    x_ = fromX_ = highway::laneCentre(lane_);
    z_ = z;
    cruiseSpeed = speed_ = speed;
    changing_ = false;
    progress_ = 0.f;
    signalLane_ = -1;
    // A fresh car may move over soon: the first minute of a run should see some.
    nextChange_ = Random::range(2.f, std::max(2.f, maximumLaneChangeInterval));
    showIndicators();
    if (spawner_) spawner_->reindex(*this);
    apply(true);
}

void TrafficCar::setNight(bool night) {
    for (Ref<GameObject>& part : nightParts)
        if (GameObject* o = part.get()) o->setActive(night);
}

int TrafficCar::laneWithRoom(int side) const {
    const int next = highway::neighbourLane(lane_, side);
    if (next < 0) return -1;
    if (spawner_ && !spawner_->roomToMoveInto(*this, next)) return -1;
    return next;
}

void TrafficCar::beginMove(int lane) {
    signalLane_ = -1;
    targetLane_ = lane;
    fromX_ = x_;
    progress_ = 0.f;
    changing_ = true;
    if (spawner_) spawner_->reindex(*this);
}

void TrafficCar::planNextChange() {
    const float from = std::max(1.f, minimumLaneChangeInterval);
    nextChange_ = Random::range(from, std::max(from, maximumLaneChangeInterval));
}

bool TrafficCar::changeLines() {
    if (changing_) return false;
    int side = Random::range(0, 2) == 0 ? -1 : 1;
    // An outer lane has one neighbour only; the car still moves over, to the side it can. A lane
    // with a car beside it, or one coming up fast behind, is no way to go.
    int next = laneWithRoom(side);
    if (next < 0) next = laneWithRoom(-side);
    if (next < 0) return false;
    beginMove(next);
    return true;
}

void TrafficCar::onMessage(std::string_view message) {
    if (message == "ChangeLines") changeLines();
}

void TrafficCar::signalling(float dt) {
    blinkClock_ += dt;
    if (!changing_ && signalLane_ >= 0) {
        // Signalled long enough: over it goes, if the lane is still clear; else it thinks again.
        signalLeft_ -= dt;
        if (signalLeft_ <= 0.f) {
            const int lane = signalLane_;
            if (spawner_ && !spawner_->roomToMoveInto(*this, lane)) {
                signalLane_ = -1;
                nextChange_ = Random::range(2.f, 5.f);
            } else {
                beginMove(lane);
            }
        }
    } else if (!changing_) {
        nextChange_ -= dt;
        if (nextChange_ <= 0.f) {
            const int side = Random::range(0, 2) == 0 ? -1 : 1;
            int lane = laneWithRoom(side);
            if (lane < 0) lane = laneWithRoom(-side);
            if (lane >= 0) {
                signalLane_ = lane;
                signalLeft_ = signalTime;
                blinkClock_ = 0.f;
                planNextChange();
            } else {
                nextChange_ = Random::range(2.f, 4.f);
            }
        }
    }
    showIndicators();
}

void TrafficCar::showIndicators() {
    const int towards = changing_ ? targetLane_ : signalLane_;
    // Lane numbers grow towards +x; a car heading -z has +x on its left.
    int side = 0;
    if (towards >= 0 && towards != lane_) side = (towards > lane_ ? 1 : -1) * direction_;
    const bool lit = side != 0 && std::fmod(blinkClock_, 0.7f) < 0.4f;
    const int litSide = lit ? side : 0;
    lit_ = lit;
    if (litSide == litSide_) return;
    litSide_ = litSide;
    // A lamp's renderer is switched, not the lamp: a whole pool blinking would otherwise change
    // what the scene's look-ups see several times every frame, and every component that keeps
    // a look-up would search the scene again.
    auto light = [](GameObject& lamp, bool on) {
        if (Renderer* r = lamp.getComponent<Renderer>()) {
            if (on && !lamp.activeSelf()) lamp.setActive(true);
            r->setEnabled(on);
        } else {
            lamp.setActive(on);
        }
    };
    for (Ref<GameObject>& lamp : leftIndicators)
        if (GameObject* o = lamp.get()) light(*o, litSide < 0);
    for (Ref<GameObject>& lamp : rightIndicators)
        if (GameObject* o = lamp.get()) light(*o, litSide > 0);
}

void TrafficCar::fixedUpdate() {
    const float dt = time().fixedDeltaTime;
    float wanted = cruiseSpeed;
    float braking = 3.f;
    const TrafficCar* ahead = spawner_ ? spawner_->carAhead(*this) : nullptr;
    // Where the player's vehicle stops this car, when it is in front in the lane.
    bool playerInFront = false;
    float playerLimit = 0.f, playerSpeed = 0.f;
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
        // The player's vehicle in front is one more car ahead: slowed, stopped or put back
        // there, it is braked for, never run into. Oncoming cars do not stop for a vehicle on
        // their side of the road (that is the risk of driving there).
        float centres = 0.f;
        if (direction_ > 0 && spawner_->playerAhead(*this, centres, playerSpeed)) {
            playerSpeed = std::max(0.f, playerSpeed);
            const float gap = centres - 0.5f * length - spawner_->playerHalfLength;
            if (gap > -0.5f) {
                playerInFront = true;
                playerLimit = z_ + static_cast<float>(direction_) * (gap - 0.5f);
            }
            if (gap < 40.f) {
                wanted = std::min(wanted, playerSpeed * std::clamp((gap - 4.f) / 12.f, 0.f, 1.2f));
                const float closing = speed_ - playerSpeed;
                if (closing > 0.f) braking = std::max(braking, closing * closing / (2.f * std::max(gap - 2.f, 0.5f)));
            }
        }
    }
    // Traffic eases its speed rather than jumping, about 3 m/s² either way, and brakes up to
    // 12 m/s² when it must.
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
    if (playerInFront && (z_ - playerLimit) * static_cast<float>(direction_) > 0.f) {
        // Nor into the player's back, however suddenly it stopped (a hit ahead of it, a wall).
        z_ = playerLimit;
        speed_ = std::min(speed_, playerSpeed);
    }
    if (spawner_) spawner_->carMoved(*this);
    signalling(dt);
    if (changing_) {
        progress_ = std::min(1.f, progress_ + dt / std::max(0.1f, laneChangeTime));
        float eased = progress_ * progress_ * (3.f - 2.f * progress_);
        x_ = fromX_ + (highway::laneCentre(targetLane_) - fromX_) * eased;
        if (progress_ >= 1.f) {
            changing_ = false;
            lane_ = targetLane_;
            x_ = highway::laneCentre(lane_);
            if (spawner_) spawner_->reindex(*this);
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
    appliedY_ = position.y;
    if (yaw != appliedYaw_) {
        appliedYaw_ = yaw;
        appliedRotation_ = eulerToQuat({0.f, yaw, 0.f});
    }
    const Quat rotation = appliedRotation_;
    Rigidbody* body = body_.get();
    if (!body || teleport || !body->isSimulated()) {
        transform().setPositionAndRotation(position, rotation);
        return;
    }
    body->movePosition(position);
    body->moveRotation(rotation);
}

}  // namespace bl
