/*
 * Brings pedals and steering into range; NaN and infinity become 0, so a broken value means no
 * input.
 */
#include "platform/input/vehicle_input.h"

#include <algorithm>
#include <cmath>

namespace bl {
namespace {
float clampOr0(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.f; }
}  // namespace

void VehicleInput::clamp() {
    throttle = clampOr0(throttle, 0.f, 1.f);
    brake = clampOr0(brake, 0.f, 1.f);
    steer = clampOr0(steer, -1.f, 1.f);
}

}  // namespace bl
