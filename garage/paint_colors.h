#pragma once
// The shop's paint colours by name, and the step between the colour the store keeps (core's
// four floats) and the colour a material draws with.

#include <optional>
#include <string_view>

#include "core/color.h"
#include "platform/render/color.h"

namespace bl {

/// The colour sold under a paint name ("Orange" … "Pink"), or nothing for any other name.
std::optional<Color> paintColor(std::string_view name);

inline Rgba toRgba(Color c) { return rgba(c.r, c.g, c.b, c.a); }
inline Color toColor(Rgba c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace bl
