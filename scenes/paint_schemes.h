#pragma once
// The paint schemes of the bus variants: five whole materials per variant, in the order of the
// paint slots "x" to "d" and "bomb". The run paints the player's vehicle from them
// and the garage shows the same ones, so both reach the same shared materials by name.
//
// Scheme 0 is always the vehicle's own body paint (the colour bought in the garage), the shared
// material "<template> Paint". Variant 6 is shared by every vehicle without a slot of its own,
// so its first entry only stands in for each one's own: painters look that up by the vehicle's
// name (paint::ownBodyPaint).

#include <vector>

#include "platform/render/material.h"

namespace bl::scenes {

inline constexpr int kPaintSchemesPerVariant = 5;
/// Variants in paint-slot order: 0 to 5 the first six buses ("x" to "c"), 6 any other ("d"),
/// 7 the bomb-mode bus ("bomb").
inline constexpr int kPaintVariantCount = 8;

/// The five schemes of a variant (an empty list for a variant outside 0 to 7).
std::vector<MaterialRef> paintSchemes(int variant);
/// The colour of a scheme as the paint buttons show it (white for a scheme outside 0 to 4).
Rgba paintSchemeColour(int scheme);
/// Its name on a paint button ("YELLOW" ...).
const char* paintSchemeName(int scheme);

}  // namespace bl::scenes
