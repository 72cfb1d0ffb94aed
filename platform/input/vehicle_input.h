#pragma once
// The one record of what the driver asks of the player's vehicle this frame. Keyboard, touch
// controls, a gamepad, a script or the autopilot fill it; the vehicle controller reads it and
// never knows which.

namespace bl {

struct VehicleInput {
    float throttle = 0.f;  // 0 to 1
    float brake = 0.f;     // 0 to 1
    float steer = 0.f;     // -1 (left) to 1 (right, towards +x)
    bool nos = false;
    bool handbrake = false;
    bool horn = false;
    /// Presses this frame (edges, not holds): the controller toggles on them.
    bool toggleLowBeam = false;
    bool toggleHighBeam = false;

    /// Values from outside are brought into range where they enter.
    void clamp();
    /// Clears the one-frame presses once the frame has used them.
    void clearPresses() { toggleLowBeam = toggleHighBeam = false; }
};

}  // namespace bl
