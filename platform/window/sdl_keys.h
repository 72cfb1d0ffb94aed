#pragma once
// SDL's key and controller codes in our own, so nothing past the window sees SDL.

#include <SDL.h>

#include <optional>

#include "platform/input/keys.h"

namespace bl::window {

/// The key at a keyboard position (scancodes: WASD stays WASD on any layout). The phone's
/// back button reads as Escape.
std::optional<Key> keyFromScancode(SDL_Scancode code);
std::optional<GamepadButton> gamepadButtonFromSdl(Uint8 button);
std::optional<GamepadAxis> gamepadAxisFromSdl(Uint8 axis);
/// SDL's axis value in our range: sticks -1 to 1 with +y up, triggers 0 to 1.
float gamepadAxisValue(GamepadAxis axis, Sint16 raw);

}  // namespace bl::window
