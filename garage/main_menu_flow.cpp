// The menu side of the garage: first-run values, panels, best scores, mode and scene choice,
// the lap race's difficulties, the outside pages and quitting.

#include "core/keys.h"
#include "core/scene_table.h"
#include "core/settings.h"
#include "garage/main_menu_handler.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"

namespace bl {
namespace {

/// What a new player starts with.
constexpr int kStartingCurrency = 1000;
/// The loading screen stays this long before the chosen scene loads.
constexpr double kLoadingDelay = 3.0;

// What a lap race at one difficulty costs, and the number stored under keys::mullevel for it; 1 to
// 3 stay distinct from the 0 that start seeds before any purchase.
struct Difficulty {
    int fee;
    int mullevel;
};
constexpr Difficulty kEasy{500, 1};
constexpr Difficulty kMedium{1000, 2};
constexpr Difficulty kHard{2000, 3};

void setActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

bool inBuildList(const Engine& engine, int index) { return engine.inBuildList(index); }

}  // namespace

void Quelm_MainMenuHandler::start() {
    SaveStore* store = SaveStore::active();
    // Without a save store nothing is seeded and the privacy panel keeps the state the scene gave
    // it.
    if (store) {
        // Seeds only a missing entry: a player who has spent down to 0 still has the key and does
        // not get another 1000.
        if (!store->hasKey(keys::currency, SaveKind::Integer)) store->setInt(keys::currency, kStartingCurrency);
        if (!store->hasKey(keys::privacy, SaveKind::Integer)) store->setInt(keys::privacy, 0);
        const int accepted = store->getInt(keys::privacy, 0);
        // 0 shows the panel and 1, written by OK, hides it; another stored value leaves the panel
        // as it was.
        if (accepted == 0) setActive(PrivacyPolicy, true);
        if (accepted == 1) setActive(PrivacyPolicy, false);
        if (!store->hasKey(keys::mullevel, SaveKind::Integer)) store->setInt(keys::mullevel, 0);
    }
    // The large banner may still be up, since SelectScenehere shows it on the way out; it is taken
    // down before the garage asks for its own banner.
    ads::hideLargeBannerBottomLeft();
    ads::hideBannerTopLeft();
    ads::showSmartBanner();
}

// Works as a toggle: a panel already visible is closed and nothing else opens, while a hidden one
// is shown after the others are closed.
void Quelm_MainMenuHandler::EnableMenuhere(GameObject* activeMenu) {
    if (!activeMenu) {
        log::error("Quelm_MainMenuHandler.EnableMenuhere was given no panel");
        return;
    }
    if (activeMenu->activeInHierarchy()) {
        activeMenu->setActive(false);
        return;
    }
    // The quit pop-up and the money and privacy panels are not in this list, so they stay as they
    // are when the menu changes.
    for (const Ref<GameObject>* panel :
         {&optionsMenu, &optionsMenu_PP, &carSelectionMenu, &modsSelectionMenu, &sceneSelectionMenu, &creditsMenu,
          &loadingScreen, &multimodepanel, &MODELEVEL})
        setActive(*panel, false);
    activeMenu->setActive(true);
    if (activeMenu == modsSelectionMenu.get()) BestScoreshere();
    // Either options panel may be passed; the image-effects setting decides which one ends up
    // visible. With effects on, a call for optionsMenu first activates it, then hides it and shows
    // optionsMenu_PP instead.
    if (activeMenu == optionsMenu.get() || activeMenu == optionsMenu_PP.get()) {
        const bool effects = RunSettings::instance().imageEffects;
        setActive(optionsMenu, !effects);
        setActive(optionsMenu_PP, effects);
    }
}

void Quelm_MainMenuHandler::BestScoreshere() {
    const SaveStore* store = SaveStore::active();
    auto show = [&](const Ref<Text>& text, std::string_view key) {
        if (Text* t = text.get()) t->text = "BEST SCORE\n" + formatInteger(store ? store->getInt(key, 0) : 0);
    };
    show(bestScoreOneWay, keys::bestScoreOneWay);
    show(bestScoreTwoWay, keys::bestScoreTwoWay);
    show(bestScoreTimeLeft, keys::bestScoreTimeAttack);
    show(bestScoreBomb, keys::bestScoreBomb);
}

void Quelm_MainMenuHandler::SelectModehere(int _modeIndex) {
    if (SaveStore* store = SaveStore::active()) store->setInt(keys::selectedModeIndex, _modeIndex);
}

void Quelm_MainMenuHandler::SelectScenehere(int levelIndex) {
    // A button pointing past the build list would leave the player behind a loading screen
    // that never ends; refuse it before anything changes.
    if (!inBuildList(engine(), levelIndex)) {
        log::error("Scene choice " + formatInteger(levelIndex) + " is not in the build list (" +
                   formatInteger(static_cast<std::int64_t>(engine().buildList().size())) + " scenes)");
        return;
    }
    // The shown vehicle becomes the stored choice before leaving, if it is owned, so browsing to a
    // vehicle and starting is enough to pick it.
    SelectCarhere();
    EnableMenuhere(loadingScreen.get());
    // The routine waits on its own while this method carries on, so the ads are requested during
    // the loading screen's three seconds.
    startRoutine(wait(levelIndex));
    ads::showInterstitial();
    ads::showLargeBannerBottomLeft();
}

Routine Quelm_MainMenuHandler::wait(int levelIndex) {
    co_await waitSeconds(kLoadingDelay);
    engine().loadSceneAsync(levelIndex);
}

void Quelm_MainMenuHandler::multiplayerScene() { setActive(multimodepanel, true); }

// Charges the fee, stores the difficulty and loads the lap race, in that order, once the checks
// that could refuse have passed. easy, medium and hard differ only in the numbers they pass.
void Quelm_MainMenuHandler::buyDifficulty(int fee, int level) {
    SaveStore* store = SaveStore::active();
    if (!store) return;
    // Taking the fee for a race that cannot load would lose the player's money.
    if (!inBuildList(engine(), scene_table::kLapRace)) {
        log::error("The lap race (scene " + formatInteger(scene_table::kLapRace) +
                   ") is not in the build list; nothing is charged");
        return;
    }
    const int money = store->getInt(keys::currency, 0);
    // The exact fee is enough: 1000 buys medium and leaves 0, while 999 opens the pop-up and
    // changes nothing in the store.
    if (money < fee) {
        setActive(notenoughmoney, true);
        return;
    }
    store->setInt(keys::currency, money - fee);
    store->setInt(keys::mullevel, level);
    engine().loadScene(scene_table::kLapRace);
}

void Quelm_MainMenuHandler::easy() { buyDifficulty(kEasy.fee, kEasy.mullevel); }
void Quelm_MainMenuHandler::medium() { buyDifficulty(kMedium.fee, kMedium.mullevel); }
void Quelm_MainMenuHandler::hard() { buyDifficulty(kHard.fee, kHard.mullevel); }

void Quelm_MainMenuHandler::QuitGame() { setActive(quitpopup, true); }
void Quelm_MainMenuHandler::ExitGame() { Application::quit(); }

// Agreement is stored as 1, so start hides the panel next time; with no store the panel closes but
// nothing is remembered.
void Quelm_MainMenuHandler::OK() {
    setActive(PrivacyPolicy, false);
    if (SaveStore* store = SaveStore::active()) store->setInt(keys::privacy, 1);
}

void Quelm_MainMenuHandler::back() { engine().loadScene(scene_table::kMainMenu); }

// Unlike back, this stores the shown vehicle first when it is owned.
void Quelm_MainMenuHandler::Mainmenu() {
    SelectCarhere();
    engine().loadScene(scene_table::kMainMenu);
}

void Quelm_MainMenuHandler::Rateus() { Application::openUrl(currentSettings().storePageUrl); }
void Quelm_MainMenuHandler::MoreGames() { Application::openUrl(currentSettings().developerPageUrl); }
void Quelm_MainMenuHandler::privacy() { Application::openUrl(currentSettings().privacyPolicyUrl); }
void Quelm_MainMenuHandler::SolvaneAd() { Application::openUrl(currentSettings().siblingGameUrl); }

// wait and buyDifficulty are not registered; they are reached through SelectScenehere and the
// three difficulty methods.
BL_OPERATION_ARG(Quelm_MainMenuHandler, EnableMenuhere, Ref<GameObject>);
BL_OPERATION(Quelm_MainMenuHandler, BestScoreshere);
BL_OPERATION_ARG(Quelm_MainMenuHandler, SelectModehere, int);
BL_OPERATION_ARG(Quelm_MainMenuHandler, SelectScenehere, int);
BL_OPERATION(Quelm_MainMenuHandler, multiplayerScene);
BL_OPERATION(Quelm_MainMenuHandler, easy);
BL_OPERATION(Quelm_MainMenuHandler, medium);
BL_OPERATION(Quelm_MainMenuHandler, hard);
BL_OPERATION(Quelm_MainMenuHandler, QuitGame);
BL_OPERATION(Quelm_MainMenuHandler, ExitGame);
BL_OPERATION(Quelm_MainMenuHandler, OK);
BL_OPERATION(Quelm_MainMenuHandler, back);
BL_OPERATION(Quelm_MainMenuHandler, Mainmenu);
BL_OPERATION(Quelm_MainMenuHandler, Rateus);
BL_OPERATION(Quelm_MainMenuHandler, MoreGames);
BL_OPERATION(Quelm_MainMenuHandler, privacy);
BL_OPERATION(Quelm_MainMenuHandler, SolvaneAd);

}  // namespace bl
