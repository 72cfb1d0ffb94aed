/*
 * Reads one frame's keys and pad into local values, then merges them into what the record already
 * holds. Pedals take the larger value, steering the larger magnitude and switches an or, so a
 * source at rest cancels nothing. Input::update() must have run first, as the light toggles come
 * from one-frame presses.
 */
#include "platform/input/keyboard_driving.h"

#include <algorithm>
#include <cmath>

namespace bl {
namespace {
float deadZoned(float v) {
    if (std::abs(v) < kGamepadDeadZone) return 0.f;
    // Rescale so just outside the dead zone is just above zero, not a jump to 0.15.
    float sign = v < 0.f ? -1.f : 1.f;
    // With a dead zone of 0.15, 0.575 gives 0.425 / 0.85 = 0.5, and full deflection still gives 1.
    return sign * (std::abs(v) - kGamepadDeadZone) / (1.f - kGamepadDeadZone);
}
// On a tie the first argument wins: a full left key (-1) holds against a full right stick (1).
float stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }
}  // namespace

void addDrivingInput(const Input& in, VehicleInput& out) {
    auto key = [&](Key k) { return in.getKey(k); };
    float throttle = key(Key::Up) || key(Key::W) ? 1.f : 0.f;
    float brake = key(Key::Down) || key(Key::S) ? 1.f : 0.f;
    // Opposite keys cancel to 0, which leaves the stick free to steer.
    float steer = (key(Key::Right) || key(Key::D) ? 1.f : 0.f) - (key(Key::Left) || key(Key::A) ? 1.f : 0.f);
    bool handbrake = key(Key::Space);
    bool nos = key(Key::N);
    bool horn = key(Key::H);
    bool shift = key(Key::LeftShift) || key(Key::RightShift);
    bool lowBeam = in.getKeyDown(Key::L) && !shift;
    bool highBeam = in.getKeyDown(Key::L) && shift;

    if (in.gamepadConnected()) {
        throttle = std::max(throttle, in.gamepadAxis(GamepadAxis::RightTrigger));
        brake = std::max(brake, in.gamepadAxis(GamepadAxis::LeftTrigger));
        steer = stronger(steer, deadZoned(in.gamepadAxis(GamepadAxis::LeftX)));
        handbrake = handbrake || in.getGamepadButton(GamepadButton::South);
        nos = nos || in.getGamepadButton(GamepadButton::West);
        horn = horn || in.getGamepadButton(GamepadButton::North);
        lowBeam = lowBeam || in.getGamepadButtonDown(GamepadButton::DpadUp);
        highBeam = highBeam || in.getGamepadButtonDown(GamepadButton::DpadDown);
    }

    out.throttle = std::max(out.throttle, throttle);
    out.brake = std::max(out.brake, brake);
    out.steer = stronger(out.steer, steer);
    out.handbrake = out.handbrake || handbrake;
    out.nos = out.nos || nos;
    out.horn = out.horn || horn;
    out.toggleLowBeam = out.toggleLowBeam || lowBeam;
    out.toggleHighBeam = out.toggleHighBeam || highBeam;
    out.clamp();
}

void readDrivingInput(const Input& in, VehicleInput& out) {
    // The reset is needed because merging can't lower a pedal or turn a switch off.
    out = VehicleInput{};
    addDrivingInput(in, out);
}

}  // namespace bl
