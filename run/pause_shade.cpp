/*
 * Switches the shade on with the run's pause event and off with its resume event, listening only
 * while enabled.
 */
#include "run/pause_shade.h"

#include "platform/engine/game_object.h"
#include "run/gameplay_handler.h"

namespace bl {

void PauseShade::onEnable() {
    paused_ = Quelm_GamePlayHandler::OnPaused.subscribe(*this, [this] { show(true); });
    resumed_ = Quelm_GamePlayHandler::OnResumed.subscribe(*this, [this] { show(false); });
}

void PauseShade::onDisable() {
    Quelm_GamePlayHandler::OnPaused.unsubscribe(paused_);
    Quelm_GamePlayHandler::OnResumed.unsubscribe(resumed_);
}

void PauseShade::show(bool on) {
    // With no shade set, both events pass without effect.
    if (GameObject* s = shade.get()) s->setActive(on);
}

}  // namespace bl
