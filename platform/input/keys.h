#pragma once
// Keyboard keys and gamepad controls, in our own codes so nothing above the input folder sees
// SDL. The event pump maps device codes to these.

#include <optional>
#include <string_view>

namespace bl {

// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Up, Down, Left, Right,
    Space, Enter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// "A", "Space", "Up", "F5", "1" (a digit), case-insensitive; nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

/// Face buttons by position (South is A on an Xbox pad, Cross on a PlayStation one).
// clang-format off
enum class GamepadButton {
    South, East, West, North,
    LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};
// clang-format on
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

enum class MouseButton { Left, Right, Middle, Count };
inline constexpr int kMouseButtonCount = static_cast<int>(MouseButton::Count);

}  // namespace bl
