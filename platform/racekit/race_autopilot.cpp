#include "platform/racekit/race_autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/circuit_controllers.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/racing_line.h"
#include "platform/racekit/track.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl::racekit {
namespace {

// Waits on the race manager's object for the player's car to be spawned and puts the drifting
// autopilot on it: added after the car's driver, it runs after the driver in every fixed step
// and so has the last word on the input.
class DriftAutopilotFitter : public Component {
    BL_COMPONENT(DriftAutopilotFitter)
protected:
    void fixedUpdate() override {
        const RaceDirector* director = gameObject().getComponent<RaceDirector>();
        if (!director || !director->autopilot || !director->rules().driftScoring) return;
        GameObject* car = director->playerObject();
        if (!car || !car->getComponent<RaceDriver>()) return;
        if (!car->getComponent<DriftAutopilot>()) car->addComponent<DriftAutopilot>();
        setEnabled(false);
    }
};

// The angle (radians) from a to b about the world's up, + turning right; both flat.
float signedAngle(Vec3 a, Vec3 b) { return std::atan2(glm::dot(kUp, glm::cross(a, b)), glm::dot(a, b)); }

Vec3 flat(Vec3 v) {
    v.y = 0.f;
    const float n = glm::length(v);
    return n > 1e-4f ? v / n : Vec3(0.f);
}

}  // namespace

void RaceAutopilot::sceneLoaded(Scene& scene) {
    for (RaceDirector* d : scene.findObjectsOfType<RaceDirector>(true)) {
        d->autopilot = true;
        if (!d->gameObject().getComponent<DriftAutopilotFitter>()) d->gameObject().addComponent<DriftAutopilotFitter>();
    }
}

void DriftAutopilot::start() {
    driver_ = gameObject().getComponent<RaceDriver>();
    vehicle_ = gameObject().getComponent<VehicleController>();
    body_ = vehicle_ ? vehicle_->rigidbody() : nullptr;
    gauges_ = gameObject().getComponent<CircuitVehicleController>();
}

void DriftAutopilot::fixedUpdate() {
    if (!driver_ || !vehicle_ || !body_ || !driver_->track) return;
    if (!driver_->driving || driver_->stuckSeconds() > 0.5f) {
        sliding_ = false;
        return;
    }
    VehicleInput in = driver_->lastInput();
    slide(in, time().fixedDeltaTime);
    vehicle_->setInput(in);
}

void DriftAutopilot::slide(VehicleInput& in, float dt) {
    const Track& track = *driver_->track;
    const RacingLine& line = track.racingLine();
    const Transform& t = transform();
    const Vec3 pos = t.position();
    const Vec3 vel = body_->velocity();
    const float speed = glm::length(Vec3(vel.x, 0.f, vel.z));
    const float kmh = speed * 3.6f;
    const float progress = driver_->progress();
    const Vec3 heading = flat(t.forward());
    const Vec3 travel = flat(vel);
    if (glm::length(heading) < 0.5f || glm::length(travel) < 0.5f) {
        sliding_ = false;
        return;
    }
    const float slip = signedAngle(travel, heading);  // + nose to the right of the travel

    // The bend ahead: the sharpest curvature of the line over the next second or so.
    float bend = 0.f;
    const float reach = std::max(15.f, speed * 1.2f);
    for (float d = 0.f; d <= reach; d += 5.f) {
        const float k = line.curvatureAt(progress + d);
        if (std::abs(k) > std::abs(bend)) bend = k;
    }
    float nearBend = 0.f;
    for (float d = 0.f; d <= 20.f; d += 5.f) {
        const float k = line.curvatureAt(progress + d);
        if (std::abs(k) > std::abs(nearBend)) nearBend = k;
    }

    const int node = track.nodeAt(progress);
    const float lateral = track.lateralOffset(pos, node);
    const float halfWidth = 0.5f * track.node(node).width;
    // Near the edge: give the car back to the driver before it touches it.
    const bool wide = std::abs(lateral) > halfWidth - 0.5f;

    if (!sliding_) {
        if (kmh < enterSpeed || kmh > enterSpeedMax || std::abs(bend) < enterCurvature || wide) return;
        sliding_ = true;
        slideSeconds_ = 0.f;
        turn_ = bend > 0.f ? 1.f : -1.f;
        ++slides_;
    }
    slideSeconds_ += dt;
    const bool over = slideSeconds_ > 0.5f && std::abs(nearBend) < exitCurvature;
    if (over || kmh < leaveSpeed || wide || std::abs(slip) > glm::radians(70.f) || slip * turn_ < -0.2f) {
        sliding_ = false;
        return;
    }

    // Where the travel should go: a point on the line a look-ahead on.
    const float look = std::max(10.f, speed * 0.8f);
    const Vec3 aim = line.pointAt(progress + look);
    const float travelError = signedAngle(travel, flat(aim - pos));
    const float wantSlip = turn_ * glm::radians(holdSlip);
    // Yaw rate: the bend's own turn of the travel, plus what closes the gap to the slip wanted,
    // plus what turns the travel back onto the line (the grip pulls the travel round with the
    // nose, so without it the slide runs to the inside of the bend).
    const float pathYaw = speed * line.curvatureAt(progress + 0.5f * look);
    const float yaw = pathYaw + 4.f * (wantSlip - slip) + 3.f * travelError;
    in.steer = std::clamp(yaw / std::max(gauges_ ? gauges_->driftYawRate : 1.6f, 0.1f), -1.f, 1.f);
    in.handbrake = true;
    in.brake = 0.f;
    in.nos = false;
    in.throttle = 1.f;
}

}  // namespace bl::racekit
