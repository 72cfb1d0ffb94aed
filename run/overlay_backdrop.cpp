/*
 * Ties a backdrop's active state to its overlay's through the component's enable and disable
 * calls, and builds that pair.
 */
#include "run/overlay_backdrop.h"

#include "platform/engine/game_object.h"
#include "platform/ui/ui_authoring.h"

namespace bl {

void OverlayBackdrop::onEnable() {
    GameObject* b = backdrop.get();
    if (!b) return;
    // Detaching and attaching again makes the backdrop its parent's last child, hence drawn on
    // top; one without a parent is only switched on.
    if (GameObject* parent = drawLast ? b->parent() : nullptr) {
        b->setParent(nullptr, false);
        b->setParent(parent, false);
    }
    b->setActive(true);
}

void OverlayBackdrop::onDisable() {
    if (GameObject* b = backdrop.get()) b->setActive(false);
}

GameObject& addOverlayBackdrop(GameObject& overlay, GameObject& canvas, Rgba dim) {
    GameObject& backdrop = ui::panel(canvas, overlay.name() + "Backdrop", ui::fill(), dim);
    const bool sameCanvas = overlay.parent() == &canvas;
    if (sameCanvas) {
        // Drawn just before the overlay: the overlay moves to the end, after its backdrop.
        overlay.setParent(nullptr, false);
        overlay.setParent(&canvas, false);
    }
    // An overlay that starts hidden must not leave its backdrop dimming the screen.
    backdrop.setActive(overlay.activeSelf());
    overlay.addComponentWith<OverlayBackdrop>([&](OverlayBackdrop& o) {
        o.backdrop = &backdrop;
        o.drawLast = !sameCanvas;
    });
    return backdrop;
}

}  // namespace bl
