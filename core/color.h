#pragma once
// A paint colour as the game stores and applies it: four floats, not clamped, so whatever was
// written reads back bit for bit.

namespace bl {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace bl
