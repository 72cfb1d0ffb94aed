#include "platform/traffic/touch_driving.h"

#include "platform/engine/operations.h"
#include "platform/input/input.h"
#include "platform/input/keyboard_driving.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

namespace bl {

BL_OPERATION(TouchDrivingControls, LeftDown);
BL_OPERATION(TouchDrivingControls, LeftUp);
BL_OPERATION(TouchDrivingControls, RightDown);
BL_OPERATION(TouchDrivingControls, RightUp);
BL_OPERATION(TouchDrivingControls, GasDown);
BL_OPERATION(TouchDrivingControls, GasUp);
BL_OPERATION(TouchDrivingControls, BrakeDown);
BL_OPERATION(TouchDrivingControls, BrakeUp);
BL_OPERATION(TouchDrivingControls, NosDown);
BL_OPERATION(TouchDrivingControls, NosUp);
BL_OPERATION(TouchDrivingControls, HornDown);
BL_OPERATION(TouchDrivingControls, HornUp);
BL_OPERATION(TouchDrivingControls, HandbrakeDown);
BL_OPERATION(TouchDrivingControls, HandbrakeUp);
BL_OPERATION(TouchDrivingControls, Lights);

float straighteningSteer(const VehicleController& vehicle) {
    const Vec3 forward = vehicle.transform().forward();
    const float heading = std::atan2(forward.x, forward.z);
    if (std::abs(heading) > 0.6f || vehicle.forwardSpeed() < 20.f) return 0.f;
    const Rigidbody* body = vehicle.rigidbody();
    const float yawRate = body ? body->angularVelocity().y : 0.f;
    // Steer against the heading (it grows as the nose turns towards +x, where positive steering
    // turns it), and against the turn already under way, so it comes back without a swing.
    return std::clamp(-(heading * 9.f + yawRate * 1.2f), -1.f, 1.f);
}

void TouchDrivingControls::onDisable() {
    // A pause panel over the pedals must not leave the throttle stuck down.
    left = right = gas = brake = nos = horn = handbrake = false;
}

void PlayerDriving::beginFrame(Engine& engine) {
    VehicleInputSource* source = VehicleInputSource::current();
    const Input* input = engine.findService<Input>();
    if (!source || !input || !engine.hasScene()) return;

    // Escape is the pause button of a run, and its resume button while paused.
    if (input->getKeyDown(Key::Escape))
        if (UiSystem* ui = engine.activeScene().findSystem<UiSystem>(); ui && !ui->press("Resume")) ui->press("Pause");

    VehicleInput fromPlayer;
    addDrivingInput(*input, fromPlayer);
    TouchDrivingControls* touch = engine.activeScene().findObjectOfType<TouchDrivingControls>();
    if (touch && touch->isActiveAndEnabled()) {
        if (touch->gas) fromPlayer.throttle = 1.f;
        if (touch->brake) fromPlayer.brake = 1.f;
        if (touch->left != touch->right) fromPlayer.steer = touch->left ? -1.f : 1.f;
        fromPlayer.nos = fromPlayer.nos || touch->nos;
        fromPlayer.horn = fromPlayer.horn || touch->horn;
        fromPlayer.handbrake = fromPlayer.handbrake || touch->handbrake;
        fromPlayer.toggleLowBeam = fromPlayer.toggleLowBeam || touch->lightsPressed;
        touch->lightsPressed = false;
    }
    // Tilting the phone steers when the player chose it, unless a pad, a key or a gamepad does.
    if (const auto tilt = input->tiltSteer(); tilt && fromPlayer.steer == 0.f && !input->gamepadConnected())
        fromPlayer.steer = *tilt;
    const bool active = fromPlayer.throttle > 0.f || fromPlayer.brake > 0.f || fromPlayer.steer != 0.f ||
                        fromPlayer.nos || fromPlayer.horn || fromPlayer.handbrake || fromPlayer.toggleLowBeam ||
                        fromPlayer.toggleHighBeam;
    // The player's hands win while they are on a control, and let go cleanly once they leave
    // it; otherwise whoever filled the record (a script, the autopilot) keeps it.
    if (active || driving_) {
        VehicleInput& in = source->input();
        in.throttle = fromPlayer.throttle;
        in.brake = fromPlayer.brake;
        in.steer = fromPlayer.steer;
        // Straightened only while the player still drives: the frame they let go of everything
        // is the last this writes, and a corrective steer written then would stay held.
        if (active && touch && touch->straightenOnRelease && fromPlayer.steer == 0.f)
            if (const VehicleController* vehicle = VehicleController::instance())
                in.steer = straighteningSteer(*vehicle);
        in.nos = fromPlayer.nos;
        in.horn = fromPlayer.horn;
        in.handbrake = fromPlayer.handbrake;
        in.toggleLowBeam = in.toggleLowBeam || fromPlayer.toggleLowBeam;
        in.toggleHighBeam = in.toggleHighBeam || fromPlayer.toggleHighBeam;
    }
    driving_ = active;
}

}  // namespace bl
