/*
 * Each update looks for the active variant and, only when it has changed, recolours the buttons
 * and sets the camera's field of view.
 */
#include "paint/variant_buttons.h"

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace bl {

void VariantButtons::update() {
    int shown = -1;
    for (int k = 0; k < kVariants; ++k)
        if (const GameObject* v = variants[static_cast<std::size_t>(k)].get(); v && v->activeSelf()) shown = k;
    // lit_ starts at -2, which the scan never yields, so the first update always colours the
    // buttons.
    if (shown == lit_) return;
    lit_ = shown;
    for (int k = 0; k < kVariants; ++k)
        if (Button* b = buttons[static_cast<std::size_t>(k)].get())
            if (Graphic* g = b->targetGraphic()) g->color = k == shown ? kLit : kUnlit;
    if (Camera* c = camera.get(); c && shown >= 0) c->fieldOfView = fieldOfView[static_cast<std::size_t>(shown)];
}

}  // namespace bl
