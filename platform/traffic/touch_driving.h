#pragma once
// How a player drives: on-screen pedals and steering for touch (a phone, or the mouse), and the
// keyboard and gamepad, all into the one vehicle input record. A script or the autopilot that
// fills the record first keeps it until the player actually touches a control.

#include "platform/engine/component.h"
#include "platform/engine/engine.h"

namespace bl {

/// The run's on-screen controls: each held button is a pointer down/up pair of operations.
class TouchDrivingControls : public Component {
    BL_COMPONENT(TouchDrivingControls)
public:
    bool left = false, right = false, gas = false, brake = false, nos = false, horn = false, handbrake = false;
    bool lightsPressed = false;  // a tap, used once
    /// On the straight highway: once the player lets go of the steering, the vehicle is
    /// straightened up to the road (straighteningSteer). Off on a circuit, whose road turns.
    bool straightenOnRelease = false;

    void LeftDown() { left = true; }
    void LeftUp() { left = false; }
    void RightDown() { right = true; }
    void RightUp() { right = false; }
    void GasDown() { gas = true; }
    void GasUp() { gas = false; }
    void BrakeDown() { brake = true; }
    void BrakeUp() { brake = false; }
    void NosDown() { nos = true; }
    void NosUp() { nos = false; }
    void HornDown() { horn = true; }
    void HornUp() { horn = false; }
    void HandbrakeDown() { handbrake = true; }
    void HandbrakeUp() { handbrake = false; }
    void Lights() { lightsPressed = true; }

    bool anyHeld() const { return left || right || gas || brake || nos || horn || handbrake; }
    void onDisable() override;
};

class VehicleController;

/// The highway's steering hand: once the player lets go of the steering, the steering that
/// brings the vehicle back to the road's heading (along +z) without a swing past it, so a tap
/// on a steering button is a lane change and the vehicle settles in the new lane by itself.
/// Zero when the vehicle points far off the road (a spin is the player's to sort out).
float straighteningSteer(const VehicleController& vehicle);

/// Fills the player's input record each frame from the keyboard, the gamepad and the touch
/// controls of the running scene; where those controls say so, the steering straightens the
/// vehicle up when the player lets go of it.
class PlayerDriving : public EngineService {
public:
    /// After the input and the taps on the screens (-100, -90), before the frame's updates.
    int order() const override { return -80; }
    void beginFrame(Engine& engine) override;

private:
    bool driving_ = false;
};

}  // namespace bl
