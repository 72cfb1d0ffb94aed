#include "run/options_handler.h"

#include <algorithm>
#include <limits>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/ads/ad_service.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_camera.h"
#include "platform/traffic/run_settings.h"
#include "run/gameplay_handler.h"

namespace bl {

BL_OPERATION(Quelm_OptionsHandler, ResumeGame);
BL_OPERATION(Quelm_OptionsHandler, RestartGame);
BL_OPERATION(Quelm_OptionsHandler, MainMenu);
BL_OPERATION_ARG(Quelm_OptionsHandler, OptionsMenu, bool);
BL_OPERATION(Quelm_OptionsHandler, ChangeCamera);

namespace {

void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

/// Moves the run's traffic-hit money into the garage's money. Zeroed once credited, so neither
/// a second press nor a later run without hits pays it again; and credited on a restart too,
/// since the next run's first hit would write over it.
void creditHitMoney() {
    SaveStore* store = SaveStore::active();
    if (!store) return;
    const long long sum =
        static_cast<long long>(store->getInt(keys::currency)) + std::max(0, store->getInt(keys::money));
    store->setInt(keys::currency,
                  static_cast<std::int32_t>(std::min<long long>(sum, std::numeric_limits<std::int32_t>::max())));
    store->setInt(keys::money, 0);
}

}  // namespace

void Quelm_OptionsHandler::onEnable() {
    paused_ = Quelm_GamePlayHandler::OnPaused.subscribe(*this, [this] { paused(); });
    resumed_ = Quelm_GamePlayHandler::OnResumed.subscribe(*this, [this] { resumed(); });
}

void Quelm_OptionsHandler::onDisable() {
    Quelm_GamePlayHandler::OnPaused.unsubscribe(paused_);
    Quelm_GamePlayHandler::OnResumed.unsubscribe(resumed_);
}

void Quelm_OptionsHandler::paused() {
    show(pausedMenu, true);
    show(pausedButtons, true);
    const Quelm_GamePlayHandler* g = Quelm_GamePlayHandler::Instance();
    show(resumeButton, !(g && g->runOver()));
    if (AudioListener* listener = AudioListener::current()) listener->setPaused(true);
    engine().setTimeScale(0.f);
}

void Quelm_OptionsHandler::resumed() {
    show(pausedMenu, false);
    show(pausedButtons, false);
    if (AudioListener* listener = AudioListener::current()) listener->setPaused(false);
    engine().setTimeScale(1.f);
}

void Quelm_OptionsHandler::ResumeGame() {
    if (Quelm_GamePlayHandler* g = Quelm_GamePlayHandler::Instance()) g->PausedMenu();
}

void Quelm_OptionsHandler::RestartGame() {
    creditHitMoney();
    if (Quelm_GamePlayHandler* g = Quelm_GamePlayHandler::Instance()) g->RestartGame();
    ads::hideLargeBannerBottomLeft();
    ads::showInterstitial();
}

void Quelm_OptionsHandler::MainMenu() {
    engine().loadScene(scene_table::kMainMenu);
    creditHitMoney();
    ads::hideLargeBannerBottomLeft();
    ads::showInterstitial();
}

void Quelm_OptionsHandler::OptionsMenu(bool open) {
    if (RunSettings::instance().postProcessing) {
        show(optionsMenu, false);
        show(optionsMenu_PP, open);
    } else {
        show(optionsMenu, open);
        show(optionsMenu_PP, false);
    }
    show(pausedButtons, !open);
}

void Quelm_OptionsHandler::ChangeCamera() {
    if (RunCamera* camera = scene().findObjectOfType<RunCamera>()) camera->changeView();
}

}  // namespace bl
