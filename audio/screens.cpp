/*
 * Handles the settings tabs, the pause panel and the ways back to the first scene. A tab's OnClick
 * opens one page and closes the other two, while each tab's update colours itself from what is
 * really showing. Pause stops play by setting the engine's time scale to 0, so each way out of it
 * has to put back 1. Both Mainhere methods load the startup scene, from which loadmainmenu goes on
 * to the main menu after its delay.
 */
#include "audio/screens.h"

#include "core/scene_table.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace bl {

BL_OPERATION(SETTINGSHANDLER, OnClick);
BL_OPERATION(Pause, pauseMenu);
BL_OPERATION(Pause, unpause);
BL_OPERATION(Pause, Mainhere);
BL_OPERATION(Try, Mainhere);
BL_OPERATION(loadmainmenu, loadingmainmenu);

namespace {

void setShown(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
}

void setCursor(bool visible) {
    if (Input* input = Input::current()) input->setCursorVisible(visible);
}

Image* imageOf(const Ref<Button>& button) {
    Button* b = button.get();
    return b ? b->gameObject().getComponent<Image>() : nullptr;
}

}  // namespace

// Takes the button from its own object and keeps the image's authored colour, which update returns
// to when the page closes.
void SETTINGSHANDLER::awake() {
    button = Ref<Button>(gameObject().getComponent<Button>());
    if (Image* image = imageOf(button)) defButtonColor = image->color;
}

void SETTINGSHANDLER::OnClick() {
    const bool general = _SETTINGSBUTTON == SETTINGSBUTTON::GENERAL;
    const bool controls = _SETTINGSBUTTON == SETTINGSBUTTON::CONTROLS;
    const bool quality = _SETTINGSBUTTON == SETTINGSBUTTON::QUALITY;
    // An unknown tab value changes nothing; without this return all three pages would be hidden.
    if (!general && !controls && !quality) return;
    setShown(GENERALPANEL, general);
    setShown(CONTROLSPANEL, controls);
    setShown(QUALITYPANEL, quality);
}

GameObject* SETTINGSHANDLER::page() const {
    switch (_SETTINGSBUTTON) {
        case SETTINGSBUTTON::GENERAL: return GENERALPANEL.get();
        case SETTINGSBUTTON::CONTROLS: return CONTROLSPANEL.get();
        case SETTINGSBUTTON::QUALITY: return QUALITYPANEL.get();
    }
    return nullptr;
}

// Checked every frame because another tab's OnClick closes this page without telling this tab.
void SETTINGSHANDLER::update() {
    Image* image = imageOf(button);
    if (!image) return;
    const GameObject* shown = page();
    // A page that is active itself but sits under a hidden parent counts as closed.
    image->color = shown && shown->activeInHierarchy() ? kShownTab : defButtonColor;
}

// A toggle on gamepaused: the first call pauses and shows the adverts, the next resumes.
void Pause::pauseMenu() {
    if (gamepaused) {
        setShown(pause, false);
        setCursor(false);
        gamepaused = false;
        engine().setTimeScale(1.f);
        return;
    }
    engine().setTimeScale(0.f);
    gamepaused = true;
    setCursor(true);
    setShown(pause, true);
    ads::showInterstitial();
    ads::showLargeBannerBottomLeft();
}

void Pause::unpause() {
    setShown(pause, false);
    setCursor(false);
    gamepaused = false;
    engine().setTimeScale(1.f);
    ads::hideLargeBannerBottomLeft();
}

void Pause::Mainhere() {
    setShown(pause, false);
    setShown(loadingpanel, true);
    // The load below does not wait for this routine; it only takes the loading panel down if the
    // component is still there after four seconds.
    startRoutine(waithere());
    setShown(winpanel, false);
    setShown(losepanel, false);
    ads::hideLargeBannerBottomLeft();
    gamepaused = false;
    // At a time scale of 0 game-time waits stand still, including the delay loadmainmenu counts.
    engine().setTimeScale(1.f);
    engine().loadScene(scene_table::kStartup);
}

Routine Pause::waithere() {
    co_await waitSeconds(kLoadingSeconds);
    setShown(loadingpanel, false);
}

void Try::Mainhere() {
    setShown(loadingpanel, true);
    startRoutine(waithere());
}

// Unlike Pause, the load comes after the wait, so it is reached only if game time is running.
Routine Try::waithere() {
    co_await waitSeconds(kLoadingSeconds);
    setShown(loadingpanel, false);
    engine().loadScene(scene_table::kStartup);
}

void loadmainmenu::start() {
    invoke([this] { loadingmainmenu(); }, kTitleSeconds);
}

void loadmainmenu::loadingmainmenu() { engine().loadScene(scene_table::kMainMenu); }

}  // namespace bl
