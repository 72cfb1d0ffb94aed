/*
 * Runs the pause menu from the run's pause and resume events and turns its button presses into
 * calls on the run's handlers. The buttons never touch the panels' pause state directly on a
 * resume: the press goes to the game-play handler, and the panels, sound and clock change when its
 * event comes back. Leaving or restarting also banks the traffic-hit money through the save store.
 */
#include "run/options_handler.h"

#include <algorithm>
#include <limits>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/ads/ad_service.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_camera.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/rect_transform.h"
#include "run/gameplay_handler.h"
#include "run/player_handler.h"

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

}  // namespace

void creditRunHitMoney() {
    SaveStore* store = SaveStore::active();
    // With no store, or no sum ever written, there is nothing to move and the balance stays
    // untouched.
    if (!store || !store->hasKey(keys::money)) return;
    const int money = store->getInt(keys::money);
    if (money == 0) return;
    // A negative sum is no run's (a hand-edited store): it is dropped, never charged.
    if (money > 0) {
        // Added in 64 bits and capped, so a nearly full balance cannot wrap below zero: 2147483640
        // plus 15 is stored as 2147483647.
        const long long sum = static_cast<long long>(store->getInt(keys::currency)) + money;
        store->setInt(keys::currency,
                      static_cast<std::int32_t>(std::min<long long>(sum, std::numeric_limits<std::int32_t>::max())));
    } else {
        log::warning("The stored traffic-hit money " + formatInteger(money) + " is below 0; dropped");
    }
    store->setInt(keys::money, 0);
}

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
    // Without a game-play handler this counts as an ordinary pause, with title and resume button
    // shown.
    const bool over = g && g->runOver();
    show(resumeButton, !over);
    show(pausedTitle, !over);
    if (GameObject* buttons = pausedButtons.get())
        if (auto* rect = buttons->getComponent<RectTransform>()) {
            // The resting place is read only on the first pause, before any raise. Each later
            // pause starts from it, so raises never add up: with buttons at y -40 and a raise of
            // 60, a finished run puts them at 20 every time.
            if (!buttonsPlaced_) buttonsAt_ = rect->anchoredPosition;
            buttonsPlaced_ = true;
            rect->anchoredPosition = buttonsAt_ + Vec2{0.f, over ? runOverRaise : 0.f};
        }
    if (AudioListener* listener = AudioListener::current()) listener->setPaused(true);
    engine().setTimeScale(0.f);
}

void Quelm_OptionsHandler::resumed() {
    show(pausedMenu, false);
    show(pausedButtons, false);
    if (AudioListener* listener = AudioListener::current()) listener->setPaused(false);
    // Time goes back to full speed, whatever scale ran before the pause.
    engine().setTimeScale(1.f);
}

void Quelm_OptionsHandler::ResumeGame() {
    if (Quelm_GamePlayHandler* g = Quelm_GamePlayHandler::Instance()) g->PausedMenu();
}

void Quelm_OptionsHandler::RestartGame() {
    // The sum is banked before the reload is asked for, so the new run starts with none pending.
    creditRunHitMoney();
    if (Quelm_GamePlayHandler* g = Quelm_GamePlayHandler::Instance()) g->RestartGame();
    ads::hideLargeBannerBottomLeft();
    ads::showInterstitial();
}

void Quelm_OptionsHandler::MainMenu() {
    // Leaving a free ride ends it first: its summary comes up and pays, and the menu that
    // follows it leads to the garage.
    if (Quelm_PlayerHandler* player = Quelm_PlayerHandler::Instance(); player && player->endFreeRide()) {
        show(pausedMenu, false);
        show(pausedButtons, false);
        return;
    }
    engine().loadScene(scene_table::kMainMenu);
    creditRunHitMoney();
    ads::hideLargeBannerBottomLeft();
    ads::showInterstitial();
}

// At most one of the two option panels is up, and the pause buttons give way while it is open.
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
