#include "platform/racekit/race_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/track.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl::racekit {

namespace {

constexpr float kKmh = 3.6f;
constexpr float kGravity = 9.81f;
// No progress for this long: reverse out; still none by the second: put back on the line.
constexpr float kReverseAfter = 2.6f;
constexpr float kReverseFor = 1.2f;
constexpr float kRescueAfter = 4.5f;
// Off the road (beyond the verge) or on its side for this long: put back as well.
constexpr float kOffTrackRescueAfter = 3.f;
// Progress only counts once it beats the best by this much, so rocking in place is stuck.
constexpr float kProgressStep = 0.5f;
// Other racers: this far ahead along the lap they are looked at; this far apart sideways
// (centre to centre) they would touch.
constexpr float kLookAhead = 30.f;
constexpr float kSideClearance = 3.f;
// How quickly the pass offset slides across the road (m/s).
constexpr float kPassSlide = 2.5f;

}  // namespace

DriverSkill DriverSkill::forDifficulty(int level) {
    // Easy leaves room at the edges, corners gently and brakes early; hard uses the whole road
    // and nearly all the grip. None of them is given more than the vehicle can do.
    static const DriverSkill table[3] = {
        {2.6f, 0.72f, 0.6f, 0.85f, 0.f, 0.9f},
        {1.9f, 0.85f, 0.75f, 0.95f, 0.4f, 0.55f},
        {1.3f, 0.97f, 0.9f, 1.f, 0.9f, 0.3f},
    };
    const int i = std::clamp(level, 1, 3) - 1;
    return table[i];
}

namespace {

float wrapSigned(float d, float length) {
    d = std::fmod(d, length);
    if (d > 0.5f * length) d -= length;
    if (d < -0.5f * length) d += length;
    return d;
}

}  // namespace

void RaceDriver::start() {
    prepare();
}

void RaceDriver::prepare() {
    if (prepared_ || !track) return;
    vehicle_ = gameObject().getComponent<VehicleController>();
    if (!vehicle_) return;
    body_ = vehicle_->rigidbody();
    // The driver's own line: the margin is part of its skill, so an easy driver keeps off the
    // kerbs and a hard one clips them.
    line_ = std::abs(skill.lineMargin - track->racingLine().margin()) < 0.05f
                ? track->racingLine()
                : RacingLine(*track, skill.lineMargin);

    // What this vehicle can do, from its own tuning, scaled by how much of it the driver dares.
    float brakeForce = 0.f;
    float front = -1e9f;
    float rear = 1e9f;
    for (const WheelCollider* w : vehicle_->wheels()) {
        brakeForce += vehicle_->brakeTorque / std::max(w->radius, 0.1f);
        const float z = w->transform().localPosition().z;
        front = std::max(front, z);
        rear = std::min(rear, z);
    }
    wheelbase_ = front > rear ? front - rear : 2.5f;
    const float mass = body_ ? std::max(body_->mass(), 1.f) : 1000.f;
    const float tyres = 0.9f * vehicle_->frictionSlip * kGravity;
    const float brakes = brakeForce / mass + 1.5f * std::max(0.f, vehicle_->brakingAssistStrength);
    steerGrip_ = std::max(0.5f, vehicle_->lateralGrip) *
                 (1.f + 0.15f * std::max(0.f, vehicle_->steeringAssistStrength));

    VehiclePerformance performance;
    performance.maxSpeed = vehicle_->topSpeed() / kKmh;
    performance.lateralAccel = std::min(steerGrip_, tyres) * skill.lateralGrip;
    performance.brakeDecel = std::min(brakes, tyres) * skill.brakeGrip;
    performance.accel = 8.f;
    profile_ = line_.speedProfile(performance);

    node_ = track->nodeAt(0.f);
    const Vec3 at = transform().position();
    progress_ = track->progressOf(at, node_);
    lastProgress_ = progress_;
    unwrapped_ = 0.f;
    bestProgress_ = 0.f;
    // A little spread in reaction so a grid of equal drivers does not move as one.
    startDelay_ = skill.startDelay * Random::range(0.7f, 1.3f);
    prepared_ = true;
}

void RaceDriver::fixedUpdate() {
    if (!prepared_) prepare();
    if (!prepared_) return;
    const float dt = time().fixedDeltaTime;
    if (dt <= 0.f) return;

    // Follow the car along the lap whether or not we drive, so progress is right at "go".
    progress_ = track->progressOf(transform().position(), node_);
    unwrapped_ += wrapSigned(progress_ - lastProgress_, track->length());
    lastProgress_ = progress_;

    if (!driving) {
        if (wasDriving_) {
            // Switched off (finished or knocked out): stop the car rather than leave the last
            // throttle held.
            input_ = VehicleInput{};
            input_.brake = 1.f;
            vehicle_->setInput(input_);
        }
        wasDriving_ = false;
        bestProgress_ = unwrapped_;
        stuckSeconds_ = 0.f;
        drivingSeconds_ = 0.f;
        return;
    }
    if (!wasDriving_) {
        wasDriving_ = true;
        drivingSeconds_ = 0.f;
        bestProgress_ = unwrapped_;
        // Leave the grid straight ahead and ease onto the line, rather than cut across the
        // cars beside us.
        passOffset_ = track->lateralOffset(transform().position(), node_) - line_.offsetAt(progress_);
    }
    drivingSeconds_ += dt;
    if (drivingSeconds_ < startDelay_) {
        input_ = VehicleInput{};
        input_.brake = 1.f;  // holds it on the grid; too short for the box to pick reverse
        vehicle_->setInput(input_);
        return;
    }
    drive(dt);
    vehicle_->setInput(input_);
}

void RaceDriver::drive(float dt) {
    const Transform& t = transform();
    const Vec3 pos = t.position();
    const Vec3 vel = body_ ? body_->velocity() : Vec3(0.f);
    const float speed = glm::length(vel);
    const TrackPoint here = track->at(progress_);
    const float lateral = track->lateralOffset(pos, node_);
    const float halfRoad = 0.5f * here.width;

    // ---- stuck, off the road, upside down ----
    if (unwrapped_ > bestProgress_ + kProgressStep) {
        bestProgress_ = unwrapped_;
        stuckSeconds_ = 0.f;
    } else {
        stuckSeconds_ += dt;
    }
    longestStuck_ = std::max(longestStuck_, stuckSeconds_);
    const bool lost = std::abs(lateral) > halfRoad + 10.f || glm::dot(t.up(), here.up) < 0.35f;
    offTrackSeconds_ = lost ? offTrackSeconds_ + dt : 0.f;
    if (stuckSeconds_ > kRescueAfter || offTrackSeconds_ > kOffTrackRescueAfter) {
        rescue();
        return;
    }
    if (stuckSeconds_ > kReverseAfter && reverseSeconds_ <= 0.f) reverseSeconds_ = kReverseFor;
    input_ = VehicleInput{};
    if (reverseSeconds_ > 0.f) {
        // Back away from whatever holds us, turning the nose towards the line: in reverse the
        // steering swings the nose the opposite way to the wheels.
        reverseSeconds_ -= dt;
        const Vec3 toLine = line_.pointAt(progress_ + 8.f) - pos;
        const float side = glm::dot(toLine, t.right());
        input_.brake = 1.f;
        input_.steer = side > 0.f ? -1.f : 1.f;
        return;
    }

    // ---- other racers: pass on the side with room, or sit behind ----
    const float lineOffset = line_.offsetAt(progress_);
    const float usable = std::max(0.f, halfRoad - 1.4f);
    float wantPass = 0.f;
    float followSpeed = 1e9f;
    float myForward = glm::dot(vel, here.forward);
    for (const RacerNeighbour& n : neighbours) {
        const float gap = wrapSigned(n.progress - progress_, track->length());
        if (gap < -6.f || gap > kLookAhead) continue;
        const float theirLateral = track->lateralOffset(n.position, node_);
        const float myLateral = lateral;
        const float apart = theirLateral - myLateral;
        const float theirForward = glm::dot(n.velocity, here.forward);
        const float closing = myForward - theirForward;
        if (gap > 0.f && std::abs(apart) < kSideClearance + 0.5f && (closing > -0.5f || gap < 10.f)) {
            // Ahead of us and in the way: pick the side with more road beside them.
            const float roomRight = usable - theirLateral;
            const float roomLeft = theirLateral + usable;
            const float side = roomRight >= roomLeft ? 1.f : -1.f;
            const float room = std::max(roomRight, roomLeft);
            if (room >= kSideClearance) {
                const float target =
                    std::clamp(theirLateral + side * kSideClearance, -usable, usable) - lineOffset;
                if (std::abs(target) > std::abs(wantPass)) wantPass = target;
            }
            // Too close to get by: do not drive into their back.
            if (gap < 14.f && room < kSideClearance + 0.5f)
                followSpeed = std::min(followSpeed, theirForward - 0.5f);
            if (gap < 8.f && std::abs(apart) < 2.2f) followSpeed = std::min(followSpeed, theirForward - 1.5f);
        } else if (gap >= -6.f && gap <= 6.f && std::abs(apart) < kSideClearance) {
            // Alongside: give each other room.
            const float away = apart > 0.f ? -1.f : 1.f;
            const float target =
                std::clamp(theirLateral + away * kSideClearance, -usable, usable) - lineOffset;
            if (std::abs(target) > std::abs(wantPass)) wantPass = target;
        }
    }
    const float slide = kPassSlide * dt;
    passOffset_ += std::clamp(wantPass - passOffset_, -slide, slide);

    // ---- steering: pure pursuit on the line a look-ahead ahead ----
    const float lookAhead = std::clamp(5.f + 0.5f * speed, 6.f, 40.f);
    const float aimAt = progress_ + lookAhead;
    const TrackPoint aim = track->at(aimAt);
    const float aimOffset = std::clamp(line_.offsetAt(aimAt) + passOffset_, -usable, usable);
    const Vec3 target = aim.position + aim.right * aimOffset;
    const Vec3 local = target - pos;
    const float ahead = glm::dot(local, t.forward());
    const float side = glm::dot(local, t.right());
    const float alpha = std::atan2(side, std::max(ahead, 0.1f));
    const float dist = std::max(glm::length(local), 1.f);
    const float curvature = 2.f * std::sin(alpha) / dist;
    const float wheelAngle = std::atan(curvature * wheelbase_);
    const float v2 = std::max(speed * speed, 1.f);
    const float lock =
        std::min(glm::radians(vehicle_->maxSteerAngle), std::atan(steerGrip_ * wheelbase_ / v2));
    input_.steer = std::clamp(wheelAngle / std::max(lock, 1e-3f), -1.f, 1.f);
    if (ahead < 0.f) input_.steer = side > 0.f ? 1.f : -1.f;  // facing away: full lock round

    // ---- throttle and brake from the speed profile ahead ----
    // Plan a little ahead of where we are: the pedals take a moment to bite.
    const float lead = 2.f + 0.3f * speed;
    float wanted = std::min(profile_.at(progress_ + lead), profile_.minAhead(progress_, lead));
    // Off the line (passing or pushed wide) the corner is tighter than planned.
    const float offLine = std::abs(lateral - lineOffset);
    if (offLine > 2.f) wanted *= std::max(0.8f, 1.f - 0.03f * (offLine - 2.f));
    wanted = std::min(wanted, followSpeed);
    const float error = wanted - speed;
    if (error > 0.5f) {
        input_.throttle = std::min(skill.throttleLimit, 0.35f + 0.25f * error);
    } else if (error > -1.f) {
        input_.throttle = std::clamp(0.5f + 0.4f * error, 0.1f, skill.throttleLimit);  // hold the speed
    } else {
        input_.brake = std::clamp(-0.3f * error, 0.f, 1.f);
    }
    // NOS on a straight ahead that the car is not yet fast enough for.
    if (vehicle_->useNOS && skill.nosEagerness > 0.f && input_.throttle > 0.5f) {
        const float straight = profile_.minAhead(progress_, 60.f + speed);
        input_.nos = straight > speed + 8.f && vehicle_->nosCapacity() > 1.f - skill.nosEagerness;
    }
}

void RaceDriver::rescue() {
    // Back onto the racing line where we last made progress, pointing down the track, at a
    // spot no other racer stands on.
    float at = track->wrap(bestProgress_ + (progress_ - unwrapped_));
    for (int tries = 0; tries < 6; ++tries) {
        const Vec3 p = line_.pointAt(at);
        bool clear = true;
        for (const RacerNeighbour& n : neighbours)
            if (glm::length(n.position - p) < 7.f) clear = false;
        if (clear) break;
        at = track->wrap(at - 8.f);
    }
    const TrackPoint p = track->at(at);
    const Vec3 position = line_.pointAt(at) + p.up * 0.8f;
    const Quat rotation = lookRotation(p.forward, p.up);
    if (body_) {
        body_->setPosition(position);
        body_->setRotation(rotation);
        body_->setAngularVelocity(Vec3(0.f));
        body_->setVelocity(p.forward * 5.f);
    } else {
        transform().setPositionAndRotation(position, rotation);
    }
    node_ = track->nodeAt(at);
    progress_ = track->wrap(at);
    // Progress is unwrapped from where we were put, so the stuck clock starts afresh.
    unwrapped_ += wrapSigned(progress_ - lastProgress_, track->length());
    lastProgress_ = progress_;
    bestProgress_ = unwrapped_;
    stuckSeconds_ = 0.f;
    offTrackSeconds_ = 0.f;
    reverseSeconds_ = 0.f;
    passOffset_ = 0.f;
    ++rescues_;
    input_ = VehicleInput{};
    vehicle_->setInput(input_);
}

}  // namespace bl::racekit
