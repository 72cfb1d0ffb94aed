#pragma once
// PaintRowLook: keeps a row of paint buttons true to the vehicle it paints. The first swatch
// (scheme 0, the vehicle's own body paint) takes that paint's colour, bought in the garage; the
// sample before the swatches takes the colour of the scheme stored for the vehicle. Looked at
// every frame, changed only when something changed.

#include <array>
#include <string>
#include <string_view>

#include "paint/paint_slots.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"
#include "platform/render/material.h"

namespace bl {

class BUTTONCOLORCHANGE;
class Button;
class GameObject;

/// Which vehicle a row paints: the object with this tag, the slot its name takes, and its own
/// body paint.
struct PaintedVehicle {
    std::string tag;
    paint::Slot (*slotOf)(std::string_view name) = nullptr;
    MaterialRef (*ownPaintOf)(std::string_view name) = nullptr;
};

class PaintRowLook : public Component {
    BL_COMPONENT(PaintRowLook)
public:
    PaintedVehicle vehicle;
    /// The colours of the schemes as the swatches show them (the first until the vehicle's own
    /// paint is known).
    std::array<Rgba, paint::kSchemesPerSlot> schemeColours{};
    Ref<Button> sample;
    Ref<Button> ownSwatch;
    Ref<BUTTONCOLORCHANGE> ownRecolour;

protected:
    void update() override;

private:
    Ref<GameObject> of_;
    paint::Slot slot_ = paint::Slot::D;
    MaterialRef ownPaint_;
    Rgba shownOwn_{-1.f, -1.f, -1.f, -1.f};
    int shownScheme_ = -1;
};

}  // namespace bl
