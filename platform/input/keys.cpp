/*
 * Converts between key codes and their names through one table indexed by the code.
 */
#include "platform/input/keys.h"

#include <array>

namespace bl {
namespace {
// The order must match the Key enum. Too many names fail to compile, but a swapped pair goes
// unnoticed and a missing one leaves an empty name at the end.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A",       "B",        "C",         "D",         "E",          "F",           "G",
    "H",       "I",        "J",         "K",         "L",          "M",           "N",
    "O",       "P",        "Q",         "R",         "S",          "T",           "U",
    "V",       "W",        "X",         "Y",         "Z",          "0",           "1",
    "2",       "3",        "4",         "5",         "6",          "7",           "8",
    "9",       "Up",       "Down",      "Left",      "Right",      "Space",       "Enter",
    "Escape",  "Tab",      "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt", "RightAlt", "F1",        "F2",        "F3",         "F4",          "F5",
    "F6",      "F7",       "F8",        "F9",        "F10",        "F11",         "F12",
};

// Folds ASCII letters only, so the result doesn't depend on the locale.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace

// Scans the table, so "f5" finds F5; an empty name matches no entry and gives nullopt.
std::optional<Key> keyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (equalNoCase(kNames[static_cast<std::size_t>(i)], name)) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    // Key::Count gives "?", and so does a negative code, which wraps to a huge index.
    // keyFromName() does not accept "?" back.
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

}  // namespace bl
