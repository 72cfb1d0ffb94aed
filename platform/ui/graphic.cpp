/*
 * Keeps an image's fill amount valid, and registers world texts with the UI system only while they
 * are enabled.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/text3d.h"
#include "platform/ui/ui_system.h"

namespace bl {

void Image::setFillAmount(float amount) {
    // Clamping would let NaN through, so it is refused first and the old amount stays.
    if (!std::isfinite(amount)) {
        log::warning("Fill amount that is not a number ignored on " + gameObject().name());
        return;
    }
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

void Text3D::onEnable() { scene().system<UiSystem>().add(*this); }

void Text3D::onDisable() {
    if (auto* ui = scene().findSystem<UiSystem>()) ui->remove(*this);
}

}  // namespace bl
