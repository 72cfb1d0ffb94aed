#pragma once
// Driving with keys or a gamepad: fills the vehicle input record from this frame's input.
//
//   Up / W throttle, Down / S brake, Left / A and Right / D steer, Space handbrake,
//   N NOS (held), H horn (held), L low beam, Shift + L high beam (presses).
//   Gamepad: left stick steers, right trigger throttle, left trigger brake, South handbrake,
//   West NOS, North horn, D-pad up low beam, D-pad down high beam.
//
// Keys and pad add up (the stronger wins), so either can drive at any time. Fields the keys
// do not touch (touch controls, the autopilot) are left to whoever fills them.

#include "platform/input/input.h"
#include "platform/input/vehicle_input.h"

namespace bl {

/// Sticks within this of the centre read as centred: worn pads drift.
inline constexpr float kGamepadDeadZone = 0.15f;

/// Sets every field of out from the keyboard and gamepad (a full overwrite).
void readDrivingInput(const Input& input, VehicleInput& out);
/// Adds the keyboard and gamepad to what out already holds (touch buttons filled it first).
void addDrivingInput(const Input& input, VehicleInput& out);

}  // namespace bl
