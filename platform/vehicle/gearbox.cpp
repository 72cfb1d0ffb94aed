#include "platform/vehicle/gearbox.h"

#include <algorithm>
#include <cmath>

namespace bl {

void Gearbox::setTuning(const GearboxTuning& tuning) {
    tuning_ = tuning;
    tuning_.gears = std::clamp(tuning_.gears, 1, static_cast<int>(tuning_.gearTop.size()));
    gear_ = std::clamp(gear_, 1, tuning_.gears);
}

void Gearbox::reset() {
    gear_ = 1;
    rpm_ = 0.f;
    shiftLeft_ = 0.f;
}

float Gearbox::gearTop(int gear) const {
    return std::max(0.05f, tuning_.gearTop[static_cast<std::size_t>(std::clamp(gear, 1, tuning_.gears) - 1)]);
}

float Gearbox::pull() const {
    if (changingGear()) return 0.f;
    // Torque times the gear's ratio, with the ratio capped: a first gear five times the top one
    // would only spin the wheels.
    return std::min(3.f, gearTop(tuning_.gears) / gearTop(gear_));
}

float Gearbox::rpmShare() const {
    const float span = tuning_.maxRpm - tuning_.idleRpm;
    return span > 0.f ? std::clamp((rpm_ - tuning_.idleRpm) / span, 0.f, 1.f) : 0.f;
}

void Gearbox::update(float speedShare, float throttle, bool engineRunning, float dt) {
    const float speed = std::abs(std::isfinite(speedShare) ? speedShare : 0.f);
    shiftLeft_ = std::max(0.f, shiftLeft_ - dt);
    if (!changingGear()) {
        if (gear_ < tuning_.gears && speed > gearTop(gear_) * tuning_.upShiftAt) {
            ++gear_;
            shiftLeft_ = tuning_.shiftSeconds;
        } else if (gear_ > 1 && speed < gearTop(gear_ - 1) * tuning_.downShiftAt) {
            --gear_;
            shiftLeft_ = tuning_.shiftSeconds * 0.5f;
        }
    }
    if (!engineRunning) {
        rpm_ = std::max(0.f, rpm_ - tuning_.maxRpm * dt);
        return;
    }
    // Rolling in gear sets the revs; at a standstill the throttle revs the engine up a little.
    const float inGear = std::clamp(speed / gearTop(gear_), 0.f, 1.f);
    const float fromRoad = tuning_.idleRpm + (tuning_.maxRpm - tuning_.idleRpm) * inGear;
    const float fromPedal = tuning_.idleRpm + (tuning_.maxRpm - tuning_.idleRpm) * 0.35f * throttle;
    const float target = std::max(fromRoad, gear_ == 1 ? fromPedal : 0.f);
    // The needle follows quickly but not in one step, so a shift drops the revs visibly.
    const float k = std::min(1.f, dt * 8.f);
    rpm_ += (target - rpm_) * k;
}

}  // namespace bl
