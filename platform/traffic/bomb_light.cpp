/*
 * Polls the run's readout on the fixed step and toggles lamp and bulb together while the bomb is
 * triggered, holding both dark otherwise.
 */
#include "platform/traffic/bomb_light.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/traffic/run_views.h"

namespace bl {

void BombLight::start() {
    player_ = Ref<PlayerRunView>(gameObject().getComponentInParent<PlayerRunView>());
    setLit(false);
}

void BombLight::setLit(bool on) {
    lit_ = on;
    if (Light* l = lamp.get()) l->setOn(on);
    if (Renderer* r = bulb.get()) r->setEnabled(on);
}

void BombLight::fixedUpdate() {
    if (!player_) player_ = Ref<PlayerRunView>(gameObject().getComponentInParent<PlayerRunView>());
    PlayerRunView* p = player_.get();
    if (!p) return;
    const PlayerRunReadout r = p->readout();
    if (!r.bombTriggered) {
        if (lit_) setLit(false);
        timer_ = 0.f;
        return;
    }
    float t = std::clamp(r.bombHealth / 100.f, 0.f, 1.f);
    // The timer gains 1 per second at full health and 5 at none, so with a period of 0.5 the
    // toggles come about 0.5 s apart at first and 0.1 s at the end.
    timer_ += (5.f + (1.f - 5.f) * t) * time().fixedDeltaTime;
    if (timer_ >= togglePeriod) {
        timer_ = 0.f;
        setLit(!lit_);
    }
}

}  // namespace bl
