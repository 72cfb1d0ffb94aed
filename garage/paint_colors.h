#pragma once
// The paints the shop sells, one row each, and the step between the colour the store keeps
// (core's four floats) and the colour a material draws with. A new paint is a new row here:
// the shop makes its button from the table, and the row's key is what a save remembers it by.

#include <optional>
#include <span>
#include <string_view>

#include "core/color.h"
#include "platform/render/color.h"

namespace bl {

struct PaintRow {
    /// What the store remembers a bought paint by (the owned-colour key's suffix) and what the
    /// shop's button is called after: existing saves hold these, so they never change.
    std::string_view key;
    /// What the player reads on the swatch.
    std::string_view name;
    Color colour;
    /// 0 for the factory paint, which every vehicle owns from the start.
    int price;
};

/// Every paint, in the order the shop shows them; the first is the factory paint.
std::span<const PaintRow> paintRows();
/// The row of a key, or null for any other key.
const PaintRow* paintRow(std::string_view key);
/// The colour sold under a key, or nothing for any other key.
std::optional<Color> paintColor(std::string_view key);
/// The paint a vehicle leaves the factory in (the first row's colour).
Color factoryPaint();
/// The body paint stored for a vehicle object ("PlayerCar1(Clone)"), or the run settings'
/// default body colour when none is stored (or there is no store).
Color storedBodyPaint(std::string_view vehicle);

inline Rgba toRgba(Color c) { return rgba(c.r, c.g, c.b, c.a); }
inline Color toColor(Rgba c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace bl
