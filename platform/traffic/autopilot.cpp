#include "platform/traffic/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/traffic/run_views.h"
#include "platform/traffic/traffic_car.h"
#include "platform/traffic/traffic_spawner.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {
namespace {
// A car is "ahead" up to this far; oncoming ones are seen further, they close twice as fast.
constexpr float kLookAhead = 220.f;
constexpr float kLookAheadOncoming = 360.f;
// How far from our middle the near-miss rays reach, with a little to spare.
constexpr float kSideRayReach = 1.9f;
// Half a bus's width plus half a car's, and a little: closer across than this, they touch.
constexpr float kTouchAcross = 2.6f;
}  // namespace

void Autopilot::look(const TrafficSpawner& traffic, float z, float speedMs, float halfLength) {
    lanes_.fill(LaneView{});
    for (const auto& ref : traffic.cars()) {
        const TrafficCar* car = ref.get();
        if (!car) continue;
        // Nose to tail with a coach is further than with a hatchback.
        const float touch = halfLength + 0.5f * car->length;
        const float dz = car->z() - z;
        const float along = car->currentSpeed() * static_cast<float>(car->direction());
        const float reach = car->direction() < 0 ? kLookAheadOncoming : kLookAhead;
        if (dz < -30.f || dz > reach) continue;
        // A car signalling to move over is taken to be in the lane it signals for already.
        for (int lane : {car->lane(), car->targetLane(), car->signalLane()}) {
            if (lane < 0 || lane >= highway::kLaneCount) continue;
            LaneView& v = lanes_[static_cast<std::size_t>(lane)];
            if (std::abs(dz) < touch + 1.5f) {
                v.blocked = true;
                if (dz > 0.f && 0.f < v.timeToCar) v = {0.f, 0.f, along, true, car->width};
            } else if (dz > 0.f) {
                const float gap = dz - touch;
                const float closing = speedMs - along;
                const float ttc = closing > 0.1f ? gap / closing : 1e9f;
                if (ttc < v.timeToCar) v = {ttc, gap, along, v.blocked, car->width};
            } else {
                // Behind: it matters only if it is catching up (after a put-back, say).
                const float closing = along - speedMs;
                if (closing > 0.5f && (-dz - touch) / closing < 2.5f) v.blocked = true;
            }
        }
    }
}

Autopilot::LaneView Autopilot::worstAhead(float x) const {
    LaneView worst;
    for (int lane = 0; lane < highway::kLaneCount; ++lane)
        if (std::abs(highway::laneCentre(lane) - x) < kTouchAcross &&
            lanes_[static_cast<std::size_t>(lane)].timeToCar < worst.timeToCar)
            worst = lanes_[static_cast<std::size_t>(lane)];
    return worst;
}

int Autopilot::chooseLane(int current, bool twoWay, bool bomb) const {
    auto allowed = [&](int lane) {
        if (lane < 0 || lane >= highway::kLaneCount) return false;
        if (lanes_[static_cast<std::size_t>(lane)].blocked) return false;
        // Against the traffic only while the lane is clear for a good while: the points are
        // worth it, a head-on is not.
        // Only the inner oncoming lane, so the way back is one lane over.
        if (twoWay && highway::isLeftCarriageway(lane))
            return lane == highway::kLanesPerSide - 1 && lanes_[static_cast<std::size_t>(lane)].timeToCar > 5.5f;
        return true;
    };
    auto worth = [&](int lane) {
        float t = std::min(lanes_[static_cast<std::size_t>(lane)].timeToCar, 10.f);
        float w = t - 0.3f * static_cast<float>(std::abs(lane - current));
        if (twoWay && highway::isLeftCarriageway(lane)) w += 0.5f;
        // In bomb mode slowing down is the real danger; prefer any lane that keeps us moving.
        if (bomb && t < 3.f) w -= 2.f;
        // Next to the median, which it can take to when both lanes slow.
        if (bomb && (lane == highway::kLanesPerSide - 1 || lane == highway::kLanesPerSide)) w += 0.6f;
        return w;
    };
    int best = current;
    float bestWorth = worth(current) + 0.8f;  // staying put is worth a little: no weaving
    for (int step : {-1, 1}) {
        int lane = current + step;
        if (!allowed(lane)) continue;
        float w = worth(lane);
        if (w > bestWorth) {
            best = lane;
            bestWorth = w;
        }
    }
    return best;
}

void Autopilot::beginFrame(Engine& engine) {
    if (!engine.hasScene()) return;
    VehicleInputSource* source = VehicleInputSource::current();
    VehicleController* car = VehicleController::instance();
    if (!source) return;
    VehicleInput& in = source->input();
    if (!car || !car->isControllable()) {
        in.throttle = in.brake = in.steer = 0.f;
        targetLane_ = -1;
        onMedian_ = false;
        return;
    }
    Scene& scene = engine.activeScene();
    const float dt = std::max(engine.time().unscaledDeltaTime, 1e-3f);
    bool twoWay = false, bomb = false;
    if (auto* run = scene.findObjectOfType<GamePlayView>()) {
        RunMode m = run->readout().mode;
        twoWay = m == RunMode::TwoWay;
        bomb = m == RunMode::Bomb;
    }
    const Transform& t = car->transform();
    const Vec3 pos = t.position();
    const float speedMs = car->forwardSpeed() / 3.6f;
    const int lane = highway::laneAt(pos.x);

    // Half the vehicle's length, from its body's colliders' reach: a bus needs more room.
    const float halfLength = 5.5f;
    if (const auto* traffic = scene.findObjectOfType<TrafficSpawner>())
        look(*traffic, pos.z, speedMs, halfLength);
    else
        lanes_.fill(LaneView{});

    laneHold_ -= dt;
    if (targetLane_ < 0) targetLane_ = lane;
    // A lane that filled up while we were moving into it: back to where we came from.
    if (lanes_[static_cast<std::size_t>(targetLane_)].blocked &&
        std::abs(highway::laneCentre(targetLane_) - pos.x) > 1.2f && lane != targetLane_ &&
        !lanes_[static_cast<std::size_t>(lane)].blocked) {
        targetLane_ = lane;
        laneHold_ = 0.8f;
    }
    // Move over once settled in a lane, or at once when the lane ahead is closing fast.
    // With a bomb on board slowing down is the bigger danger, so it looks for a way round sooner.
    const bool oncoming = twoWay && highway::isLeftCarriageway(targetLane_);
    const bool urgent = lanes_[static_cast<std::size_t>(targetLane_)].timeToCar < (oncoming ? 3.5f : bomb ? 3.5f : 2.f);
    if ((laneHold_ <= 0.f && std::abs(highway::laneCentre(targetLane_) - pos.x) < 0.8f) || urgent) {
        int next = chooseLane(targetLane_, twoWay, bomb);
        if (next != targetLane_) {
            targetLane_ = next;
            laneHold_ = 1.2f;
        }
    }
    // A bomb cannot wait behind slow traffic: from an inner lane with no better one beside it,
    // the median is a way past; back into the lane once it has cleared.
    const bool inner = targetLane_ == highway::kLanesPerSide - 1 || targetLane_ == highway::kLanesPerSide;
    const LaneView& lane0 = lanes_[static_cast<std::size_t>(targetLane_)];
    if (bomb && inner && !onMedian_ && lane0.timeToCar < 4.f && lane0.speed * 3.6f < 95.f) onMedian_ = true;
    if (onMedian_ && (!bomb || !inner || (lane0.timeToCar > 6.f && !lane0.blocked))) onMedian_ = false;

    // What we may run into: the lane we are heading for and any lane our body still covers.
    LaneView ahead = onMedian_ ? LaneView{} : lanes_[static_cast<std::size_t>(targetLane_)];
    if (LaneView here = worstAhead(pos.x); here.timeToCar < ahead.timeToCar) ahead = here;

    // Lean towards a car we are about to pass in a neighbouring lane, for the near miss.
    float offset = 0.f;
    for (int side : {-1, 1}) {
        int n = highway::neighbourLane(targetLane_, side);
        if (n < 0 && targetLane_ + side >= 0 && targetLane_ + side < highway::kLaneCount) n = targetLane_ + side;
        if (n < 0) continue;
        const LaneView& v = lanes_[static_cast<std::size_t>(n)];
        // Only as close as the rays need: a wide lorry is reached from the middle of the lane,
        // and every bit closer is a scrape the bus's swing can turn into a hit.
        const float across = std::abs(highway::laneCentre(n) - highway::laneCentre(targetLane_));
        const float need = std::clamp(across - 0.5f * v.width - kSideRayReach, 0.f, hugOffset);
        if (v.gap < 12.f && v.gap > -3.f && v.timeToCar < 1.5f) offset += static_cast<float>(side) * need;
    }
    float targetX = highway::laneCentre(targetLane_) + std::clamp(offset, -hugOffset, hugOffset);
    // Put back on the median, it waits there for a gap before it steers into a lane.
    if ((std::abs(pos.x) < highway::kMedianHalfWidth && lanes_[static_cast<std::size_t>(targetLane_)].blocked) ||
        onMedian_)
        targetX = 0.f;

    // Steer for a heading that closes the lateral gap over a distance that grows with speed.
    Vec3 fwd = t.forward();
    const float yaw = std::atan2(fwd.x, fwd.z);
    const float lookahead = std::max(12.f, speedMs * 1.1f);
    const float wantedYaw = std::clamp(std::atan2(targetX - pos.x, lookahead), -0.2f, 0.2f);
    in.steer = std::clamp(3.f * (wantedYaw - yaw), -1.f, 1.f);

    // Speed: cruise, ease off for a car we cannot pass, and never idle with a bomb on board.
    float wanted = std::min(cruiseKmh, car->topSpeed() * 0.97f);
    if (ahead.timeToCar < 3.5f) wanted = std::min(wanted, (ahead.speed * 3.6f) - 5.f);
    if (bomb) wanted = std::max(wanted, 95.f);
    const float kmh = car->forwardSpeed();
    const bool mustBrake =
        bomb ? ahead.timeToCar < 0.5f || (ahead.timeToCar < 1.2f && kmh > 88.f) : ahead.timeToCar < 1.6f;
    if (mustBrake) {
        in.throttle = 0.f;
        in.brake = 1.f;
    } else if (kmh < wanted - 2.f) {
        in.throttle = 1.f;
        in.brake = 0.f;
    } else if (kmh > wanted + 8.f) {
        in.throttle = 0.f;
        in.brake = 0.3f;
    } else {
        in.throttle = 0.4f;
        in.brake = 0.f;
    }
    in.nos = bomb && kmh < 90.f;

    // Flash a slow car ahead out of the way; lights back down once the lane is clear.
    const LaneView& mine = lanes_[static_cast<std::size_t>(lane)];
    bool slowAhead = mine.gap < 40.f && mine.speed < speedMs - 3.f;
    if (slowAhead != car->highBeamHeadlightsOn) in.toggleHighBeam = true;
}

}  // namespace bl
