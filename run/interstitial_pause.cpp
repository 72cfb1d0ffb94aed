#include "run/interstitial_pause.h"

#include "platform/ads/ad_service.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "run/gameplay_handler.h"

namespace bl {
namespace {

bool advertCoversGame() {
    const auto* board = dynamic_cast<const AdBoard*>(ads::service());
    return board && board->interstitialCoversGame();
}

}  // namespace

void InterstitialPause::onEnable() {
    paused_ = Quelm_GamePlayHandler::OnPaused.subscribe(*this, [this] {
        if (holding_) pausedBeneath_ = true;
    });
    resumed_ = Quelm_GamePlayHandler::OnResumed.subscribe(*this, [this] {
        if (holding_) pausedBeneath_ = false;
    });
}

void InterstitialPause::onDisable() {
    Quelm_GamePlayHandler::OnPaused.unsubscribe(paused_);
    Quelm_GamePlayHandler::OnResumed.unsubscribe(resumed_);
    // A run scene that goes with an advert up leaves the clock to the next scene, which sets
    // its own.
    holding_ = false;
}

void InterstitialPause::follow() {
    const bool covered = advertCoversGame();
    if (covered && !holding_)
        hold();
    else if (!covered && holding_)
        release();
    else if (holding_ && !pausedBeneath_ && engine().time().timeScale != 0.f)
        engine().setTimeScale(0.f);  // a resume that slipped under the advert waits for it too
}

void InterstitialPause::hold() {
    const float scale = engine().time().timeScale;
    // Already stopped: the player's pause or the end of the run has the clock, and keeps it.
    if (scale == 0.f) return;
    holding_ = true;
    pausedBeneath_ = false;
    heldScale_ = scale;
    engine().setTimeScale(0.f);
    if (AudioListener* listener = AudioListener::current()) listener->setPaused(true);
}

void InterstitialPause::release() {
    holding_ = false;
    if (pausedBeneath_) return;
    engine().setTimeScale(heldScale_);
    if (AudioListener* listener = AudioListener::current()) listener->setPaused(false);
}

}  // namespace bl
