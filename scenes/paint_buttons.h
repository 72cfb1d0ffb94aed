#pragma once
// The row of five paint buttons of a play scene or the showroom: one per scheme, in its
// colour, with a sample before them that shows the scheme the vehicle wears now. Scheme 0 is
// the vehicle's own body paint, so its button takes that colour (the one bought in the garage).

#include <array>
#include <string>
#include <string_view>

#include "paint/paint_row_look.h"
#include "platform/ui/ui_authoring.h"

namespace bl::scenes {

/// The row on parent at layout (at least 420 × 60 reference units). operations[k] sets scheme
/// k on target (a paint applier or the showroom's chooser).
void addPaintButtons(GameObject& parent, const ui::Layout& layout, Component& target,
                     const std::array<std::string, 5>& operations, PaintedVehicle vehicle);

}  // namespace bl::scenes
