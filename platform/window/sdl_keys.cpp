/*
 * Translates SDL's raw codes into the engine's input enums, with no state kept between calls. A
 * code with no counterpart comes back as nullopt, so callers must check before use. Gamepad motion
 * takes two steps: gamepadAxisFromSdl names the axis, then gamepadAxisValue scales the raw
 * reading, since sign and range depend on which axis it is.
 */
#include "platform/window/sdl_keys.h"

#include <algorithm>

namespace bl::window {

std::optional<Key> keyFromScancode(SDL_Scancode c) {
    // Works by offset, so Key must list its letters in order and without gaps: SDL_SCANCODE_C is 2
    // past A and becomes Key::A + 2. Reordering Key would silently remap the keyboard.
    if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (c - SDL_SCANCODE_A));
    // SDL orders the digit row 1 to 9 then 0.
    if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (c - SDL_SCANCODE_1));
    // SDL keeps F13 and up in a separate block; they end at the default below as nullopt.
    if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (c - SDL_SCANCODE_F1));
    switch (c) {
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return std::nullopt;
    }
}

// Face buttons are named by their place on the pad, so SDL's A is South. Buttons not listed, such
// as the guide button, give nullopt.
std::optional<GamepadButton> gamepadButtonFromSdl(Uint8 b) {
    switch (static_cast<SDL_GameControllerButton>(b)) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return std::nullopt;
    }
}

std::optional<GamepadAxis> gamepadAxisFromSdl(Uint8 a) {
    switch (static_cast<SDL_GameControllerAxis>(a)) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return std::nullopt;
    }
}

float gamepadAxisValue(GamepadAxis axis, Sint16 raw) {
    // Sint16 reaches one further below zero than above: -32768 / 32767 is about -1.00003, which
    // the clamp brings back to -1.
    const float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
    switch (axis) {
        // A stick pushed fully up reads -32768, is clamped to -1 and comes back as 1.
        case GamepadAxis::LeftY:
        case GamepadAxis::RightY: return -v;  // SDL's sticks grow downwards
        // A trigger rests at 0; a negative reading counts as released, not as a negative pull.
        case GamepadAxis::LeftTrigger:
        case GamepadAxis::RightTrigger: return std::max(v, 0.f);
        default: return v;
    }
}

}  // namespace bl::window
