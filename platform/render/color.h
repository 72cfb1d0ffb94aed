#pragma once
// Colours of materials, lights, widgets and camera backgrounds: linear red, green, blue and
// alpha in 0 to 1 (values above 1 are allowed for emissive or HDR use). A glm vector, so
// blending, tinting and multiplying colours need no code of our own.

#include "platform/engine/math.h"

namespace bl {

using Rgba = Vec4;

inline constexpr Rgba rgba(float r, float g, float b, float a = 1.f) { return Rgba(r, g, b, a); }

namespace colors {
inline constexpr Rgba white{1.f, 1.f, 1.f, 1.f};
inline constexpr Rgba black{0.f, 0.f, 0.f, 1.f};
inline constexpr Rgba clear{0.f, 0.f, 0.f, 0.f};
inline constexpr Rgba red{1.f, 0.f, 0.f, 1.f};
inline constexpr Rgba green{0.f, 1.f, 0.f, 1.f};
inline constexpr Rgba blue{0.f, 0.f, 1.f, 1.f};
inline constexpr Rgba yellow{1.f, 0.92f, 0.016f, 1.f};
inline constexpr Rgba grey{0.5f, 0.5f, 0.5f, 1.f};
}  // namespace colors

}  // namespace bl
