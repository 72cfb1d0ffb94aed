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
constexpr float kReverseAfter = 1.6f;
constexpr float kReverseFor = 1.3f;
constexpr float kRescueAfter = 3.6f;
// A car someone else drives is put back after this long trying and getting nowhere.
constexpr float kGuardRescueAfter = 4.f;
// Off the road (beyond the verge), on its side or turned round for this long: put back as well.
constexpr float kOffTrackRescueAfter = 2.5f;
// Progress only counts once it beats the best by this much, so creeping along a wall or
// rocking in place is stuck.
constexpr float kProgressStep = 3.f;
// Other racers: this far ahead along the lap they are looked at; this far apart sideways
// (centre to centre) they would touch.
constexpr float kLookAhead = 50.f;
constexpr float kSideClearance = 3.4f;
// Closer than this sideways two vehicles' bodies would touch.
constexpr float kTouching = 2.7f;
// Both of those grow in a tight bend: two vehicles nose to tail on an arc do not lie parallel,
// and the tail of the one ahead swings across the nose of the one behind by about
// length² / (2 · radius). A bus behind another in a hairpin, its centre 2.7 m to the inside,
// read as clear and turned in on the other's tail. This share of the swing is added for the
// curvature past kSwingFrom (a 50 m radius); the figures above already hold in gentler bends,
// and more room there only kept a faster car behind in the oval's long bends.
constexpr float kBendSwing = 0.4f;
constexpr float kSwingFrom = 0.02f;
// A car this close in front (bumper to bumper, roughly) is worth moving out from behind even
// when not yet catching it.
constexpr float kPressure = 8.f;
// Slowest we hold back to for a car beside or ahead that is not right in front of us (m/s).
constexpr float kCrawl = 3.f;
// How quickly the pass offset slides across the road (m/s): what a car can do at speed without
// upsetting itself, slower at a crawl.
constexpr float kPassSlideSlow = 2.5f;
constexpr float kPassSlideFast = 5.f;
// A line bending more than this (1/m, a radius under about 170 m) within the next 120 m makes
// the stretch ahead a bend for passing: inside only, and the car on the outside gives way.
constexpr float kBend = 0.006f;

}  // namespace

DriverSkill DriverSkill::forDifficulty(int level) { return at(static_cast<float>(std::clamp(level, 1, 3))); }

DriverSkill DriverSkill::at(float level) {
    // The three levels the garage sells; between and a little beyond them the numbers run on a
    // straight line, so a driver's own skill inside a band is a real shade of it. Easy corners
    // gently, brakes early and fumbles now and then; hard uses nearly all the grip.
    struct Row {
        float lateralGrip, brakeGrip, nosEagerness, startDelay, reaction, lapVariation, mistakesPerLap;
    };
    static const Row rows[3] = {
        {0.74f, 0.66f, 0.f, 0.9f, 0.35f, 0.012f, 0.5f},
        {0.86f, 0.8f, 0.4f, 0.55f, 0.2f, 0.008f, 0.2f},
        {0.97f, 0.94f, 0.9f, 0.3f, 0.05f, 0.005f, 0.f},
    };
    const float l = std::clamp(level, 0.5f, 3.5f);
    const int i = l < 2.f ? 0 : 1;
    const float f = l - static_cast<float>(i + 1);  // -0.5 .. 1.5 about row i
    auto mix = [&](float Row::*field) { return rows[i].*field + (rows[i + 1].*field - rows[i].*field) * f; };
    DriverSkill s;
    // Above hard a driver brakes later and reacts sooner but corners no harder: right at the
    // steering cap a bus tips over in the Hills' cambered bends.
    s.lateralGrip = std::clamp(mix(&Row::lateralGrip), 0.5f, rows[2].lateralGrip);
    s.brakeGrip = std::clamp(mix(&Row::brakeGrip), 0.5f, 1.f);
    s.nosEagerness = std::clamp(mix(&Row::nosEagerness), 0.f, 1.f);
    s.startDelay = std::max(0.1f, mix(&Row::startDelay));
    s.reaction = std::max(0.f, mix(&Row::reaction));
    s.lapVariation = std::max(0.002f, mix(&Row::lapVariation));
    s.mistakesPerLap = std::max(0.f, mix(&Row::mistakesPerLap));
    return s;
}

VehiclePerformance performanceOf(const VehicleController& vehicle) {
    float brakeForce = 0.f;
    for (const WheelCollider* w : vehicle.wheels()) brakeForce += vehicle.brakeTorque / std::max(w->radius, 0.1f);
    const Rigidbody* body = vehicle.rigidbody();
    const float mass = body ? std::max(body->mass(), 1.f) : 1000.f;
    const float tyres = 0.9f * vehicle.frictionSlip * kGravity;
    const float brakes = brakeForce / mass + 1.5f * std::max(0.f, vehicle.brakingAssistStrength);
    const float steer =
        std::max(0.5f, vehicle.lateralGrip) * (1.f + 0.15f * std::max(0.f, vehicle.steeringAssistStrength));
    VehiclePerformance p;
    p.maxSpeed = vehicle.topSpeed() / kKmh;
    p.lateralAccel = std::min(steer, tyres);
    p.brakeDecel = std::min(brakes, tyres);
    p.accel = 8.f;
    return p;
}

namespace {

float wrapSigned(float d, float length) {
    d = std::fmod(d, length);
    if (d > 0.5f * length) d -= length;
    if (d < -0.5f * length) d += length;
    return d;
}

}  // namespace

float RaceDriver::arcShare(float distance, float lateralOffset) const {
    // The line's radius plus its own offset from the centre gives the centre line's; a car at
    // a sideways place goes round on its own radius against the centre's.
    const float k = line_.curvatureAt(distance);
    const float centre = k / std::max(0.2f, 1.f + line_.offsetAt(distance) * k);
    return std::clamp(1.f - lateralOffset * centre, 0.5f, 1.5f);
}

void RaceDriver::start() { prepare(); }

void RaceDriver::prepare() {
    // A new track or skill (a director may set them after the driver starts) plans afresh.
    const bool sameSkill = skill.lineMargin == planned_.lineMargin && skill.lateralGrip == planned_.lateralGrip &&
                           skill.brakeGrip == planned_.brakeGrip;
    if (prepared_ && (plannedFor_ != track || !sameSkill)) prepared_ = false;
    if (prepared_ || !track) return;
    vehicle_ = gameObject().getComponent<VehicleController>();
    if (!vehicle_) return;
    body_ = vehicle_->rigidbody();
    // The driver's own line: the margin is part of its skill, so an easy driver keeps off the
    // kerbs and a hard one clips them.
    line_ = std::abs(skill.lineMargin - track->racingLine().margin()) < 0.05f ? track->racingLine()
                                                                              : track->racingLine(skill.lineMargin);

    float front = -1e9f;
    float rear = 1e9f;
    for (const WheelCollider* w : vehicle_->wheels()) {
        const float z = w->transform().localPosition().z;
        front = std::max(front, z);
        rear = std::min(rear, z);
    }
    wheelbase_ = front > rear ? front - rear : 2.5f;
    // The body's length from the axles (the overhangs grow with it), and within this along the
    // lap (centre to centre, either way) another racer is alongside: a length and a little,
    // taking the others to be about our size.
    length_ = std::clamp(1.6f * wheelbase_ + 1.5f, 4.f, 13.f);
    alongside_ = length_ + 1.f;
    steerGrip_ =
        std::max(0.5f, vehicle_->lateralGrip) * (1.f + 0.15f * std::max(0.f, vehicle_->steeringAssistStrength));

    // What this vehicle can do, from its own tuning, scaled by how much of it the driver dares.
    VehiclePerformance performance = performanceOf(*vehicle_);
    performance.lateralAccel *= skill.lateralGrip;
    performance.brakeDecel *= skill.brakeGrip;
    profile_ = line_.speedProfile(performance);
    planGrip_ = performance.lateralAccel;
    planBrake_ = performance.brakeDecel;

    if (plannedFor_ != track) {
        node_ = track->nodeAt(0.f);
        progress_ = track->progressOf(transform().position(), node_);
        lastProgress_ = progress_;
        unwrapped_ = bestProgress_ = furthest_ = 0.f;
        // A little spread in reaction so a grid of equal drivers does not move as one.
        startDelay_ = skill.startDelay * Random::range(0.7f, 1.3f);
    }
    planned_ = skill;
    plannedFor_ = track;
    prepared_ = true;
}

void RaceDriver::fixedUpdate() {
    prepare();
    if (!prepared_) return;
    const float dt = time().fixedDeltaTime;
    if (dt <= 0.f) return;

    // Follow the car along the lap whether or not we drive, so progress is right at "go".
    progress_ = track->progressOf(transform().position(), node_);
    const float before = lastProgress_;
    unwrapped_ += wrapSigned(progress_ - lastProgress_, track->length());
    lastProgress_ = progress_;
    if (before > track->length() - 60.f && progress_ < 60.f) newLap();

    if (!driving && guarding) {
        guard(dt);
        return;
    }
    if (!driving) {
        // Switched off after driving (finished or knocked out): bring the car to a stop rather
        // than leave the last throttle held. Before the first start the input is left alone.
        if (wasDriving_ || parking_) {
            holdStill();
            vehicle_->setInput(input_);
            parking_ = true;
        }
        wasDriving_ = false;
        bestProgress_ = furthest_ = unwrapped_;
        stuckSeconds_ = 0.f;
        drivingSeconds_ = 0.f;
        return;
    }
    if (!wasDriving_) {
        wasDriving_ = true;
        parking_ = false;
        drivingSeconds_ = 0.f;
        bestProgress_ = furthest_ = unwrapped_;
        // Leave the grid straight ahead and ease onto the line, rather than cut across the
        // cars beside us.
        passOffset_ = track->lateralOffset(transform().position(), node_) - line_.offsetAt(progress_);
    }
    drivingSeconds_ += dt;
    if (drivingSeconds_ < startDelay_) {
        holdStill();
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
    furthest_ = std::max(furthest_, unwrapped_);
    // Creeping along a wall does not count as getting on: the car must be moving on as well.
    if (unwrapped_ > bestProgress_ + kProgressStep && glm::dot(vel, here.forward) > 2.f) {
        bestProgress_ = unwrapped_;
        stuckSeconds_ = 0.f;
    } else {
        stuckSeconds_ += dt;
    }
    longestStuck_ = std::max(longestStuck_, stuckSeconds_);
    const bool flipped = glm::dot(t.up(), here.up) < 0.35f;
    // Turned round and crawling: a bus cannot turn in the road's width, so no one tries.
    const bool turnedRound = glm::dot(t.forward(), here.forward) < -0.3f && speed < 4.f;
    const bool lost = flipped || turnedRound || std::abs(lateral) > halfRoad + 10.f;
    offTrackSeconds_ = lost ? offTrackSeconds_ + (flipped ? 2.f * dt : dt) : 0.f;
    if (stuckSeconds_ > kRescueAfter || offTrackSeconds_ > kOffTrackRescueAfter) {
        rescue();
        return;
    }
    if (stuckSeconds_ > kReverseAfter && reverseSeconds_ <= 0.f && !reversed_) {
        reverseSeconds_ = kReverseFor;
        reversed_ = true;
    }
    if (stuckSeconds_ <= 0.f) reversed_ = false;
    input_ = VehicleInput{};
    if (reverseSeconds_ > 0.f) {
        // Back away from whatever holds us, swinging the nose round to the track's direction:
        // in reverse the nose swings the opposite way to the wheels.
        reverseSeconds_ -= dt;
        const float turn = glm::dot(glm::cross(t.forward(), here.forward), t.up());  // + wants right
        const float aligned = glm::dot(t.forward(), here.forward);
        input_.brake = 1.f;
        input_.steer = turn > 0.f ? -1.f : 1.f;
        if (aligned > 0.85f && reverseSeconds_ < kReverseFor - 0.8f) reverseSeconds_ = 0.f;
        return;
    }

    // ---- other racers: pass on the side with room, or sit behind ----
    // Targets are lateral positions on the road, turned into a shift from the line where we
    // aim, so the shift does not go stale as the line swings across the road.
    const float lookAhead = std::clamp(5.f + 0.5f * speed, 6.f, 40.f);
    const float aimAt = progress_ + lookAhead;
    const float lineAtAim = line_.offsetAt(aimAt);
    const float usable = std::max(0.f, halfRoad - 1.4f);
    float wantPass = 0.f;
    float followSpeed = 1e9f;
    const float myForward = glm::dot(vel, here.forward);
    // Which way the next real corner turns (+ right), for choosing the side to pass on.
    float cornerAhead = 0.f;
    {
        const float spacing = track->length() / static_cast<float>(track->nodeCount());
        for (int k = 0; k < static_cast<int>(120.f / spacing); k += 3) {
            const float c = line_.curvature(node_ + k);
            if (std::abs(c) > std::abs(cornerAhead)) cornerAhead = c;
        }
    }
    auto consider = [&](float lateralTarget) {
        const float shift = std::clamp(lateralTarget, -usable, usable) - lineAtAim;
        if (std::abs(shift) > std::abs(wantPass)) wantPass = shift;
    };
    float passingSide = 0.f;
    const float myAcross = glm::dot(vel, here.right);
    for (const RacerNeighbour& n : neighbours) {
        const float gap = wrapSigned(n.progress - progress_, track->length());
        if (gap < -(alongside_ + kPressure) || gap > kLookAhead) continue;
        // Measured where they are: across a hairpin our own node's sideways axis points
        // nowhere near theirs, and a car 40 m on would seem 20 m off the road.
        const int theirNode = track->nodeAt(n.progress);
        const TrackPoint there = track->at(n.progress);
        const float theirForward = glm::dot(n.velocity, there.forward);
        const float theirLateral = track->lateralOffset(n.position, theirNode);
        const float apart = theirLateral - lateral;
        // Where they will be when we get to where we aim: they drive the same line, so their
        // way across the road runs ahead of ours. A side picked from where they are now is
        // the side they are about to move over to.
        const float theirAtAim =
            std::clamp(lineAtAim + theirLateral - line_.offsetAt(n.progress), -usable - 1.f, usable + 1.f);
        const float closing = myForward - theirForward;
        const float bendHere = std::max(std::abs(line_.curvature(node_)), std::abs(line_.curvature(theirNode)));
        const float swing = kBendSwing * length_ * length_ * std::max(0.f, bendHere - kSwingFrom);
        const float clearance = kSideClearance + swing;
        const float touching = kTouching + swing;
        if (gap > 0.5f * alongside_) {
            // Ahead: a car we are catching is in the way, and so is one close in front, even at
            // our speed: sitting beside it before the next corner is how to out-brake it.
            // A pass under way stays under way while we are not dropping back: catching by
            // half a metre a second and then not is no reason to swing out and back on a straight.
            const bool inTheWay =
                closing > 0.5f || gap < alongside_ + kPressure || (passSide_ != 0.f && closing > -1.f);
            if (!inTheWay) continue;
            if (std::abs(apart) >= clearance) {
                // Already out beside their line: hold that side until alongside, rather than
                // drift back onto the line behind them and start the pass again.
                if (std::abs(apart) < clearance + 2.f) consider(theirAtAim - (apart > 0.f ? 1.f : -1.f) * clearance);
                continue;
            }
            // Go for the inside of the corner ahead when there is room there, else the side
            // with more room; until we are clear of them sideways, do not close in on their back.
            // The side is picked once for the pass and kept: swapping sides as the next corner
            // changes only ever leaves us behind them.
            const float roomRight = usable - theirAtAim;
            const float roomLeft = theirAtAim + usable;
            // Out of their wake only once close enough to get alongside before the tow is
            // lost: further back, in line behind them is where the slipstream pulls us up.
            // Round the outside of a bend a bus only loses ground, so with the inside shut we
            // wait in line for the next straight; on a straight either side with room does.
            const float bumperNow = gap - length_;
            const bool closeEnough = bumperNow < 1.5f * length_ + std::max(closing, 0.f) * 1.5f || passSide_ != 0.f;
            const bool bend = std::abs(cornerAhead) > kBend;
            const float inside = cornerAhead >= 0.f ? 1.f : -1.f;
            float side = passSide_ != 0.f ? passSide_ : inside;
            if ((side > 0.f ? roomRight : roomLeft) < clearance && (!bend || side != inside)) side = -side;
            if (bend && side != inside && passSide_ == 0.f) side = 0.f;
            if (closeEnough && side != 0.f && (side > 0.f ? roomRight : roomLeft) >= clearance) {
                consider(theirAtAim + side * clearance);
                passingSide = side;
            }
            // Hold a gap behind them that grows with speed, and start braking while there is
            // still room to come down to their speed within it: bumper to bumper, taking them
            // to be about our length. A car beside their line but closing on it sideways (both
            // moving out to pass the same car, or they are coming back to the line) is in the
            // way by the time we reach their bumper.
            // Progress runs along the centre line, and on the inside of a bend the way from
            // our nose to their tail is shorter than that: round a hairpin on its inside line
            // two buses 14 m apart by progress were nose to tail. The gap is taken on the arc
            // we both drive; round the outside it is left as it is, which errs on the safe side.
            const float arc = arcShare(progress_ + 0.5f * gap, 0.5f * (lateral + theirLateral));
            const float bumper = gap * std::min(arc, 1.f) - length_;
            const float reachIn = std::clamp(bumper / std::max(closing, 0.5f), 0.f, 1.5f);
            const float theirAcross = glm::dot(n.velocity, there.right);
            const float apartSoon = apart + (theirAcross - myAcross) * reachIn;
            if (std::abs(apart) < touching || std::abs(apartSoon) < touching) {
                const float headway = 1.5f + 0.2f * std::max(myForward, 0.f);
                const float room = bumper - headway;
                const float brake = 0.8f * planBrake_;
                const float vL = std::max(theirForward, 0.f);
                float safe = room > 0.f ? std::sqrt(vL * vL + 2.f * brake * room) : theirForward + 0.8f * room;
                // Right behind a car that has stopped we stop too; further back we roll on at
                // a crawl and steer round it, or a knot of cars would wait for each other. A
                // car standing still ahead (stalled on the grid, waiting to be rescued) is
                // steered round at a crawl even close up: waiting behind it would wait for ever.
                const bool rightBehind = bumper < 3.f;
                const bool standing = std::abs(theirForward) < 1.f && drivingSeconds_ > startDelay_ + 0.8f;
                const float floor = rightBehind && std::abs(apart) < kTouching - 0.6f && !standing ? 0.f : kCrawl;
                safe = std::max(floor, safe);
                followSpeed = std::min(followSpeed, safe);
            }
        } else if (gap < -0.5f * alongside_) {
            // Behind us, out to one side and coming up, or with their nose beside our tail:
            // they have made their move, and we leave them their room rather than close the
            // door on them. Squeezed across the road by a car in every bend, no pass is ever
            // finished.
            const bool overlapping = gap > -alongside_;
            if (std::abs(apart) > 1.2f &&
                (overlapping ? theirForward > myForward - 1.f : theirForward > myForward + 0.3f))
                consider(theirLateral + (apart > 0.f ? -clearance : clearance));
            // Their nose up our inside into a bend: the corner is theirs. Turning in would put us
            // into their side, so we ease off and tuck in behind.
            // Only to a car still coming: one dropping back is no pass, and easing off for it
            // would slow us both to a crawl.
            if (overlapping && std::abs(cornerAhead) > kBend && apart * cornerAhead > 0.f && std::abs(apart) > 1.5f &&
                gap > -0.8f * alongside_ && theirForward > myForward - 0.5f)
                followSpeed = std::min(followSpeed, std::max(kCrawl, theirForward - 0.5f));
        } else if (std::abs(apart) >= clearance) {
            // Alongside with room between us: hold our lane rather than let the line pull us
            // across into them (a pass half made is not given up at the next corner).
            if (std::abs(apart) < clearance + 3.f && (lineAtAim - lateral) * apart > 0.f) consider(lateral);
        } else {
            // Alongside and close: each keeps its side and leaves the other room.
            consider(theirLateral + (apart > 0.f ? -clearance : clearance));
            // On our outside into a bend with them a little behind: the same as above.
            if (std::abs(cornerAhead) > kBend && apart * cornerAhead > 0.f && gap < 0.f &&
                theirForward > myForward - 0.5f)
                followSpeed = std::min(followSpeed, std::max(kCrawl, theirForward - 0.5f));
            // Nose to their flank: ease off rather than turn into them.
            if (gap > 1.f && std::abs(apart) < kTouching)
                followSpeed = std::min(followSpeed, std::max(kCrawl, theirForward - 1.f));
        }
    }
    // A pass keeps its side while there is a car to pass, and a moment after.
    if (passingSide != 0.f) {
        passSide_ = passingSide;
        passSideSeconds_ = 1.5f;
    } else if ((passSideSeconds_ -= dt) <= 0.f) {
        passSide_ = 0.f;
    }
    const float slide = std::clamp(1.5f + 0.12f * speed, kPassSlideSlow, kPassSlideFast) * dt;
    // A wide exit: the car drifts out towards the edge before it is gathered up.
    if (slipSeconds_ > 0.f && slipWide_ && std::abs(wantPass) < 0.1f) wantPass = slipSide_ * 1.6f;
    // Back towards the line more gently than out of it: cutting back across a bend on full
    // lock scrubs off more speed than the pass gained.
    const float back = std::abs(wantPass) < std::abs(passOffset_) ? 0.6f : 1.f;
    passOffset_ += std::clamp(wantPass - passOffset_, -slide * back, slide * back);
    // Never further out than the road: a shift wound up past the edge would take as long to
    // come back as it took to build.
    passOffset_ = std::clamp(passOffset_, -usable - lineAtAim, usable - lineAtAim);
    const float lineOffset = line_.offsetAt(progress_);

    // ---- steering: pure pursuit on the line a look-ahead ahead ----
    const TrackPoint aim = track->at(aimAt);
    const float aimOffset = std::clamp(lineAtAim + passOffset_, -usable, usable);
    const Vec3 target = aim.position + aim.right * aimOffset;
    const Vec3 local = target - pos;
    const float ahead = glm::dot(local, t.forward());
    const float side = glm::dot(local, t.right());
    const float alpha = std::atan2(side, std::max(ahead, 0.1f));
    const float dist = std::max(glm::length(local), 1.f);
    const float curvature = 2.f * std::sin(alpha) / dist;
    const float wheelAngle = std::atan(curvature * wheelbase_);
    const float v2 = std::max(speed * speed, 1.f);
    const float lock = std::min(glm::radians(vehicle_->maxSteerAngle), std::atan(steerGrip_ * wheelbase_ / v2));
    input_.steer = std::clamp(wheelAngle / std::max(lock, 1e-3f), -1.f, 1.f);
    if (ahead < 0.f) input_.steer = side > 0.f ? 1.f : -1.f;  // facing away: full lock round

    // ---- throttle and brake from the speed profile ahead ----
    // Plan a little ahead of where we are: the pedals take a moment to bite.
    const float lead = 2.f + (0.3f + skill.reaction) * speed;
    float wanted = std::min(profile_.at(progress_ + lead), profile_.minAhead(progress_, lead)) * lapPace_;
    maybeSlip(time().fixedDeltaTime, speed);
    // A late brake: the corner comes in a little faster than the driver planned for.
    if (slipSeconds_ > 0.f && !slipWide_) wanted *= 1.07f;
    // Off the line (passing, giving room or pushed wide) the corners ahead are tighter or
    // wider than the profile planned for: brake for the path we are actually on.
    const float shift = std::abs(passOffset_) > std::abs(lateral - lineOffset) ? passOffset_ : lateral - lineOffset;
    if (std::abs(shift) > 0.7f) {
        const float reach = lead + speed * speed / (2.f * planBrake_);
        const float spacing = track->length() / static_cast<float>(track->nodeCount());
        const int steps = static_cast<int>(reach / spacing);
        for (int k = 1; k <= steps; k += 2) {
            const float curve = line_.curvature(node_ + k);
            const float bend = std::abs(curve) / std::max(0.25f, 1.f - curve * shift);
            if (bend < 1e-4f) continue;
            const float corner = std::sqrt(planGrip_ / bend);
            const float before = std::max(0.f, static_cast<float>(k) * spacing - lead);
            wanted = std::min(wanted, std::sqrt(corner * corner + 2.f * planBrake_ * before));
        }
    }
    // Steering on full lock and still carried away from where we aim (a pass gone wide, a
    // knock): the grip to turn comes back with less speed, so lift and brake until it does.
    const float missed = (aimOffset - lateral) * input_.steer;  // + when the lock turns us towards it
    if (std::abs(input_.steer) > 0.97f && missed > 2.5f && missed > lastMissed_ + 0.01f)
        wanted = std::min(wanted, speed - 0.5f * missed);
    lastMissed_ = missed;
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

void RaceDriver::newLap() {
    // Nobody drives two laps alike: a fresh share of the planned pace for each.
    const float u = Random::value() + Random::value() + Random::value() - 1.5f;  // about normal, sigma 0.5
    lapPace_ = std::clamp(1.f + 2.f * u * skill.lapVariation, 0.9f, 1.03f);
}

void RaceDriver::maybeSlip(float dt, float speed) {
    if (slipSeconds_ > 0.f) {
        slipSeconds_ -= dt;
        return;
    }
    if (skill.mistakesPerLap <= 0.f) return;
    // Looked at about once a second on the way into a corner, so the mistakes come where a
    // driver makes them: a brake a moment late, or a car let run wide on the way out.
    nextSlipCheck_ -= dt;
    if (nextSlipCheck_ > 0.f) return;
    nextSlipCheck_ = 1.f;
    const float corner = profile_.minAhead(progress_, 40.f + speed);
    if (corner > speed - 4.f) return;
    const float lapSeconds = track->length() / std::max(profile_.at(progress_), 15.f);
    // About one look in three is at a corner, so the chance per look is scaled to match.
    if (!Random::chance(std::min(0.5f, 3.f * skill.mistakesPerLap / std::max(lapSeconds, 10.f)))) return;
    slipWide_ = Random::chance(0.5f);
    slipSeconds_ = slipWide_ ? 2.5f : 1.8f;
    float cornerTurn = 0.f;
    for (int k = 0; k < 40; k += 4)
        if (std::abs(line_.curvature(node_ + k)) > std::abs(cornerTurn)) cornerTurn = line_.curvature(node_ + k);
    slipSide_ = cornerTurn > 0.f ? -1.f : 1.f;  // the outside of the corner
}

void RaceDriver::guard(float dt) {
    // The same stuck clock as our own driving, but it only runs while the driver is asking the
    // car to go somewhere: a player waiting on the grid or parked on purpose is not stuck.
    const TrackPoint here = track->at(progress_);
    const Vec3 vel = body_ ? body_->velocity() : Vec3(0.f);
    const VehicleInput& asked = vehicle_->appliedInput();
    const bool trying = asked.throttle > 0.1f || asked.brake > 0.1f;
    furthest_ = std::max(furthest_, unwrapped_);
    if (unwrapped_ > bestProgress_ + kProgressStep && glm::dot(vel, here.forward) > 2.f) {
        bestProgress_ = unwrapped_;
        stuckSeconds_ = 0.f;
    } else if (trying) {
        stuckSeconds_ += dt;
    }
    longestStuck_ = std::max(longestStuck_, stuckSeconds_);
    const bool flipped = glm::dot(transform().up(), here.up) < 0.35f;
    const bool farOff = std::abs(track->lateralOffset(transform().position(), node_)) > 0.5f * here.width + 10.f;
    offTrackSeconds_ = flipped || farOff ? offTrackSeconds_ + dt : 0.f;
    if (stuckSeconds_ > kGuardRescueAfter || offTrackSeconds_ > kOffTrackRescueAfter) rescue();
}

void RaceDriver::holdStill() {
    // The foot brake while rolling; the handbrake once stopped, since a foot brake held at a
    // standstill makes the gearbox pick reverse.
    input_ = VehicleInput{};
    const float rolling = vehicle_->forwardSpeed() / kKmh;
    if (rolling > 0.5f)
        input_.brake = 1.f;
    else if (rolling < -0.5f)
        input_.throttle = 0.3f;  // in reverse the throttle is the brake
    input_.handbrake = true;
}

void RaceDriver::rescue() {
    // Back onto the racing line where we last made progress, pointing down the track, at a
    // spot no other racer stands on.
    // On the line where we got to, or beside it, or a little further back if racers are there.
    float at = track->wrap(std::max(bestProgress_, furthest_) + (progress_ - unwrapped_));
    float beside = 0.f;
    auto clear = [&](float d, float side) {
        const TrackPoint q = track->at(d);
        const Vec3 spot =
            q.position + q.right * std::clamp(line_.offsetAt(d) + side, -0.5f * q.width + 1.5f, 0.5f * q.width - 1.5f);
        for (const RacerNeighbour& n : neighbours)
            if (glm::length(n.position - spot) < 6.f) return false;
        return true;
    };
    bool found = false;
    for (int tries = 0; tries < 6 && !found; ++tries) {
        for (float side : {0.f, -3.5f, 3.5f, -7.f, 7.f})
            if (clear(at, side)) {
                beside = side;
                found = true;
                break;
            }
        if (!found) at = track->wrap(at - 6.f);
    }
    const TrackPoint p = track->at(at);
    const float offset = std::clamp(line_.offsetAt(at) + beside, -0.5f * p.width + 1.5f, 0.5f * p.width - 1.5f);
    const Vec3 position = p.position + p.right * offset + p.up * 0.8f;
    const Quat rotation = lookRotation(p.forward, p.up);
    if (body_) {
        body_->setPosition(position);
        body_->setRotation(rotation);
        body_->setAngularVelocity(Vec3(0.f));
        body_->setVelocity(p.forward * 8.f);
    } else {
        transform().setPositionAndRotation(position, rotation);
    }
    node_ = track->nodeAt(at);
    progress_ = track->wrap(at);
    // Progress is unwrapped from where we were put, so the stuck clock starts afresh.
    unwrapped_ += wrapSigned(progress_ - lastProgress_, track->length());
    lastProgress_ = progress_;
    bestProgress_ = furthest_ = unwrapped_;
    stuckSeconds_ = 0.f;
    offTrackSeconds_ = 0.f;
    reverseSeconds_ = 0.f;
    reversed_ = false;
    passOffset_ = offset - line_.offsetAt(at);
    if (counting_) ++rescues_;
    input_ = VehicleInput{};
    if (driving) vehicle_->setInput(input_);
}

}  // namespace bl::racekit
