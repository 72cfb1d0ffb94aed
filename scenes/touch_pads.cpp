#include "scenes/touch_pads.h"

#include <string>

#include "platform/ui/graphic.h"

namespace bl::scenes {

void addTouchPads(GameObject& parent, std::span<const TouchPad> pads, const TouchPadLook& look) {
    for (const TouchPad& p : pads) {
        GameObject& pad = ui::panel(parent, p.name, ui::at(p.anchor, p.offset, p.size), look.fill);
        Text& label = ui::text(pad, "Text", ui::fill(), p.label, look.textSize);
        label.bold = look.bold;
        // The pads are see-through: the shadow keeps the label readable over a white kerb or
        // a white car.
        label.shadow = true;
        // A thumb rocks from one pad to the next without lifting: the pad under it is held.
        ui::pointerEvents(pad, std::string("TouchDrivingControls.") + p.down,
                          std::string("TouchDrivingControls.") + p.up)
            .slideOn = true;
    }
}

}  // namespace bl::scenes
