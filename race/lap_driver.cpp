#include "race/lap_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl {
namespace {

constexpr float kKmh = 3.6f;
/// Deceleration a driver plans with at a brakeShare of 1, m/s².
constexpr float kPlannedBraking = 6.f;
/// Lanes for passing: the centre line and this far either side of it, metres.
constexpr float kLaneWidth = 4.2f;
/// A car this close across a lane is in it; this close along, it is alongside.
constexpr float kAcross = 2.8f;
constexpr float kAlongside = 13.f;
/// How far ahead a driver looks for a clear lane, how close it follows, and what a change of
/// lane must gain to be worth it, metres.
constexpr float kLookAhead = 60.f;
constexpr float kFollow = 14.f;
constexpr float kLaneChangeCost = 10.f;
/// The angle off the nose of the aim point, radians, that asks for full lock.
constexpr float kFullLockHeading = 0.6f;
/// Not moving for this long, once racing, means stuck.
constexpr float kStuckSeconds = 4.f;

Vec3 flatRight(Vec3 forward) {
    return glm::normalize(Vec3(forward.z, 0.f, -forward.x));
}

float cornerGrip(const VehicleController& car) {
    return std::max(0.5f, car.lateralGrip) * (1.f + 0.15f * std::max(0.f, car.steeringAssistStrength));
}

}  // namespace

LapDriverPace LapDriverPace::forDifficulty(int level) {
    switch (std::clamp(level, 1, 3)) {
        case 1:
            return {0.55f, 0.5f, 0.75f, 0.8f, 1.6f};
        case 2:
            return {0.68f, 0.65f, 0.9f, 0.4f, 1.0f};
        default:
            return {0.8f, 0.8f, 1.f, 0.1f, 0.4f};
    }
}

LapDriverPace LapDriverPace::autopilot() {
    return {0.78f, 0.8f, 1.f, 0.f, 0.f};
}

void LapDriver::start() {
    car_ = Ref<VehicleController>(gameObject().getComponent<VehicleController>());
    prepare();
    startDelay_ = Random::range(pace.startDelayMin, pace.startDelayMax);
}

void LapDriver::prepare() {
    const std::size_t n = line.size();
    distance_.assign(n, 0.f);
    profile_.assign(n, 100.f);
    if (n < 3) return;
    for (std::size_t i = 1; i < n; ++i) distance_[i] = distance_[i - 1] + glm::length(line[i] - line[i - 1]);
    length_ = distance_[n - 1] + glm::length(line[0] - line[n - 1]);

    VehicleController* car = car_.get();
    if (car && !car->wheels().empty()) {
        float lo = 1e9f, hi = -1e9f;
        for (const WheelCollider* w : car->wheels()) {
            const float z = w->gameObject().transform().localPosition().z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
        wheelbase_ = std::max(1.f, hi - lo);
    }
    const float lateral = (car ? cornerGrip(*car) : 5.f) * pace.gripShare;
    const float top = car ? car->topSpeed() / kKmh : 40.f;
    // Corner speed from the circle through each point and its neighbours a few metres away.
    const int reach =
        std::max(1, static_cast<int>(std::lround(6.f / std::max(0.5f, length_ / static_cast<float>(n)))));
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 a = pointAt(static_cast<int>(i) - reach), b = line[i],
                   c = pointAt(static_cast<int>(i) + reach);
        const float ab = glm::length(b - a), bc = glm::length(c - b), ca = glm::length(a - c);
        const float cross = std::abs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
        const float curvature = ab * bc * ca > 1e-6f ? 2.f * cross / (ab * bc * ca) : 0.f;
        profile_[i] = curvature > 1e-5f ? std::min(top, std::sqrt(lateral / curvature)) : top;
    }
    // Brake in time for each corner: twice round, so the start of the list learns of the end.
    const float braking = kPlannedBraking * pace.brakeShare;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t k = n; k-- > 0;) {
            const std::size_t next = (k + 1) % n;
            const float ds = glm::length(line[next] - line[k]);
            profile_[k] =
                std::min(profile_[k], std::sqrt(profile_[next] * profile_[next] + 2.f * braking * ds));
        }
}

Vec3 LapDriver::pointAt(int node) const {
    const int n = static_cast<int>(line.size());
    return line[static_cast<std::size_t>(((node % n) + n) % n)];
}

int LapDriver::nearestNode(Vec3 p, int& hint) const {
    const int n = static_cast<int>(line.size());
    auto dist2 = [&](int i) {
        const Vec3 d = line[static_cast<std::size_t>(i)] - p;
        return d.x * d.x + d.z * d.z;
    };
    int best = 0;
    if (hint < 0 || hint >= n) {
        for (int i = 1; i < n; ++i)
            if (dist2(i) < dist2(best)) best = i;
    } else {
        best = hint;
        for (int k = -12; k <= 12; ++k) {
            const int i = ((hint + k) % n + n) % n;
            if (dist2(i) < dist2(best)) best = i;
        }
        // Far from where it was (put back, pushed off): look everywhere.
        if (dist2(best) > 30.f * 30.f)
            for (int i = 0; i < n; ++i)
                if (dist2(i) < dist2(best)) best = i;
    }
    hint = best;
    return best;
}

float LapDriver::chooseLane(int node, float lateral, float speed, float dt, float& limit) {
    const float w = std::min(halfWidth, kLaneWidth);
    const float lanes[3] = {-w, 0.f, w};
    if (lane_ < 0) lane_ = laneOffset < -0.5f * w ? 0 : laneOffset > 0.5f * w ? 2 : 1;
    float clear[3] = {kLookAhead, kLookAhead, kLookAhead};
    bool alongside[3] = {false, false, false};
    const float here = distance_[static_cast<std::size_t>(node)];
    rivalHints_.resize(rivals.size(), -1);
    for (std::size_t r = 0; r < rivals.size(); ++r) {
        const VehicleController* them = rivals[r].get();
        if (!them || !them->gameObject().activeInHierarchy()) continue;
        const Vec3 p = them->transform().position();
        const int theirNode = nearestNode(p, rivalHints_[r]);
        const Vec3 a = line[static_cast<std::size_t>(theirNode)], b = pointAt(theirNode + 1);
        const float theirLateral =
            glm::dot(p - a, flatRight(glm::normalize(Vec3(b.x - a.x, 0.f, b.z - a.z))));
        float ahead = distance_[static_cast<std::size_t>(theirNode)] - here;
        if (ahead > 0.5f * length_) ahead -= length_;
        if (ahead < -0.5f * length_) ahead += length_;
        const float theirSpeed = std::abs(them->forwardSpeed()) / kKmh;
        for (int k = 0; k < 3; ++k) {
            if (std::abs(theirLateral - lanes[k]) > kAcross) continue;
            if (std::abs(ahead) < kAlongside) alongside[k] = true;
            // A lane with a faster car ahead is as good as clear.
            if (ahead > 0.f && ahead < clear[k] && theirSpeed < speed + 1.f) clear[k] = ahead;
        }
        // Right ahead of where we are now: no faster than they go.
        if (ahead > 0.f && ahead < kFollow && std::abs(theirLateral - lateral) < kAcross)
            limit = std::min(limit, theirSpeed);
    }
    laneHold_ = std::max(0.f, laneHold_ - dt);
    if (laneHold_ <= 0.f) {
        auto worth = [&](int k) { return clear[k] - (k == lane_ ? 0.f : kLaneChangeCost); };
        int best = lane_;
        for (int k : {lane_ - 1, lane_ + 1})
            if (k >= 0 && k < 3 && !alongside[k] && worth(k) > worth(best)) best = k;
        if (best != lane_) {
            lane_ = best;
            laneHold_ = 1.5f;
        }
    }
    return lanes[lane_];
}

float LapDriver::progress() const {
    return hint_ >= 0 && static_cast<std::size_t>(hint_) < distance_.size()
               ? distance_[static_cast<std::size_t>(hint_)]
               : 0.f;
}

void LapDriver::rescue(int node) {
    VehicleController* car = car_.get();
    Rigidbody* body = car ? car->rigidbody() : nullptr;
    if (!body) return;
    const Vec3 at = pointAt(node + 3), ahead = pointAt(node + 5);
    const Vec3 forward = glm::normalize(Vec3(ahead.x - at.x, 0.f, ahead.z - at.z));
    const Vec3 place = at + flatRight(forward) * laneOffset + Vec3(0.f, 1.f, 0.f);
    const Quat facing = lookRotation(forward);
    gameObject().transform().setPositionAndRotation(place, facing);
    body->setPosition(place);
    body->setRotation(facing);
    body->setVelocity(Vec3(0.f));
    body->setAngularVelocity(Vec3(0.f));
    stuckFor_ = 0.f;
    ++rescues_;
}

void LapDriver::fixedUpdate() {
    VehicleController* car = car_.get();
    if (!car || line.size() < 3) return;
    VehicleInput in;
    // Waiting on the grid: the handbrake, since the brake pedal at a standstill means reverse.
    if (!driving) {
        in.handbrake = true;
        car->setInput(in);
        return;
    }
    const float dt = time().deltaTime;
    drivenFor_ += dt;
    if (drivenFor_ < startDelay_) {
        in.handbrake = true;
        car->setInput(in);
        return;
    }

    const Transform& t = gameObject().transform();
    const Vec3 pos = t.position();
    const Vec3 fwd = glm::normalize(Vec3(t.forward().x, 0.f, t.forward().z));
    const Vec3 right = flatRight(fwd);
    const float v = std::abs(car->forwardSpeed()) / kKmh;
    const int node = nearestNode(pos, hint_);
    const float spacing = length_ / static_cast<float>(line.size());

    // Someone slower in the way: go round them, and do not drive into them meanwhile.
    const Vec3 here = line[static_cast<std::size_t>(node)], next = pointAt(node + 1);
    const float lateral =
        glm::dot(pos - here, flatRight(glm::normalize(Vec3(next.x - here.x, 0.f, next.z - here.z))));
    float limit = 1e9f;
    const float offset = chooseLane(node, lateral, v, dt, limit);

    // Pure pursuit of the line a little ahead, shifted to this driver's lane.
    const float lookahead = 6.f + 0.45f * v;
    const int targetNode = node + std::max(1, static_cast<int>(std::ceil(lookahead / spacing)));
    const Vec3 a = pointAt(targetNode), b = pointAt(targetNode + 1);
    const Vec3 lineForward = glm::normalize(Vec3(b.x - a.x, 0.f, b.z - a.z));
    const Vec3 target = a + flatRight(lineForward) * offset;
    const Vec3 d = target - pos;
    const float along = glm::dot(d, fwd), across = glm::dot(d, right);
    const float dist = std::max(1.f, std::sqrt(along * along + across * across));
    const float curvature = 2.f * across / (dist * dist);
    const float lock = std::tan(car->maxSteerAngle * 0.01745329f) / wheelbase_;
    const float atSpeed = cornerGrip(*car) / std::max(v * v, 1.f);
    const float pursuit = curvature / std::min(lock, atSpeed);
    // Far off the line, or facing away from it, pure pursuit asks for too little: turn to it.
    const float heading = std::atan2(across, along) / kFullLockHeading;
    in.steer = std::clamp(std::abs(pursuit) > std::abs(heading) ? pursuit : heading, -1.f, 1.f);

    // Speed from the profile a moment ahead.
    const int brakeNode = node + std::max(2, static_cast<int>(std::ceil((4.f + v * 0.6f) / spacing)));
    const int n = static_cast<int>(line.size());
    float wanted = std::min(profile_[static_cast<std::size_t>(node)],
                            profile_[static_cast<std::size_t>(((brakeNode % n) + n) % n)]);
    wanted = std::min(wanted, limit);
    // Running wide of the lane: ease off until back on it.
    const float wide = std::abs(lateral - offset);
    if (wide > 2.f) wanted *= std::max(0.5f, 1.f - 0.08f * (wide - 2.f));
    const float error = wanted - v;
    if (error > 0.f) {
        in.throttle = pace.throttleLimit * std::clamp(error / 2.f, 0.3f, 1.f);
    } else if (error < -1.f) {
        in.brake = std::clamp(-error / 4.f, 0.15f, 1.f);
    }
    car->setInput(in);

    stuckFor_ = v < 1.f ? stuckFor_ + dt : 0.f;
    if (stuckFor_ > kStuckSeconds) rescue(node);
}

}  // namespace bl
