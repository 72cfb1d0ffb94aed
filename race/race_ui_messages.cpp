// The texts the race kit sends to the player (count-down, finish, fail, race and drift
// messages) and the two screen fades.

#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/racekit/race_director.h"
#include "platform/ui/graphic.h"
#include "race/race_ui.h"
#include "race/race_ui_text.h"

namespace bl {

void RaceUI::SetCountDownText(std::string_view text) { raceui::write(racingUI.countdown, text); }

void RaceUI::SetFinishedText(std::string_view word) { raceui::write(racingUI.finishedText, word); }

void RaceUI::SetFailRace(std::string_view title, std::string_view reason) {
    raceui::write(failTitle, title);
    raceui::write(failReason, reason);
}

void RaceUI::DisableRacePanelChildren() {
    Text* finished = racingUI.finishedText.get();
    GameObject* panel = racePanel.get();
    if (!finished || !panel) return;
    // Collected first, then hidden: hiding an object while walking would hide what is below it
    // before it is looked at.
    collected_.clear();
    auto walk = [this](auto& self, GameObject& o) -> void {
        if (!o.activeInHierarchy()) return;
        collected_.push_back(&o);
        for (GameObject* child : o.children()) self(self, *child);
    };
    walk(walk, *panel);
    for (GameObject* o : collected_)
        if (o != panel && o != &finished->gameObject()) o->setActive(false);
    collected_.clear();
}

void RaceUI::ShowRaceInfo(std::string_view info, float time, Rgba c) {
    startRoutine(RaceInfo(std::string(info), time, c));
}

Routine RaceUI::RaceInfo(std::string info, float time, Rgba c) {
    Text* shown = racingUI.raceInfo.get();
    if (!shown) co_return;
    if (!shown->text.empty()) {
        raceInfos.push_back(std::move(info));
        co_return;
    }
    shown->text = std::move(info);
    // A message is always shown at full strength, whatever alpha its colour came with.
    Rgba colour = rgba(c.r, c.g, c.b, 1.f);
    shown->color = colour;
    co_await waitSeconds(time);
    while (colour.a > 0.f) {
        colour.a -= 2.f * this->time().deltaTime;
        if (Text* t = racingUI.raceInfo.get()) t->color = colour;
        if (colour.a > 0.f) co_await nextFrame();
    }
    raceui::write(racingUI.raceInfo, {});
    CheckRaceInfoList();
}

void RaceUI::CheckRaceInfoList() {
    if (raceInfos.empty()) return;
    std::string next = std::move(raceInfos.back());
    raceInfos.pop_back();
    // A message that had to wait shows for the usual two seconds in white.
    startRoutine(RaceInfo(std::move(next), 2.f, colors::white));
}

void RaceUI::ShowDriftRaceInfo(std::string_view info, Rgba c) { startRoutine(DriftRaceInfo(std::string(info), c)); }

Routine RaceUI::DriftRaceInfo(std::string info, Rgba c) {
    Text* status = driftUI.driftStatus.get();
    if (!status) co_return;
    status->text = std::move(info);
    status->color = c;
    co_await waitSeconds(2.0);
    // No queue: a later drift's text is cleared here too, as it always has been.
    raceui::write(driftUI.driftStatus, {});
}

void RaceUI::StartCountDown(float time) {
    racekit::RaceDirector* race = director();
    if (!race) return;
    startRoutine(race->CountDown(time));
}

void RaceUI::ScreenFadeOut(float speed) {
    // The race kit starts this fade at its replay without knowing whether the scene has a
    // fade layer; with none there is nothing to clear.
    if (!screenFade) return;
    startRoutine(FadeOut(speed));
}

void RaceUI::ScreenFadeIn(float speed, std::string_view scene) {
    if (!screenFade) {
        loadScene(scene);
        return;
    }
    startRoutine(FadeIn(speed, std::string(scene)));
}

Routine RaceUI::FadeOut(float speed) {
    Image* layer = screenFade.get();
    if (!layer || layer->color.a > 0.f) co_return;
    Rgba colour = layer->color;
    colour.a = 1.f;
    for (;;) {
        colour.a -= time().deltaTime * speed;
        if (Image* l = screenFade.get()) l->color = colour;
        if (colour.a <= 0.f) co_return;
        co_await nextFrame();
    }
}

Routine RaceUI::FadeIn(float speed, std::string scene) {
    Rgba colour = screenFade ? screenFade->color : colors::black;
    colour.a = 0.f;
    if (Image* l = screenFade.get()) {
        l->color = colour;
        // The screen is going dark on its way out: taps stop at the layer.
        l->raycastTarget = true;
    }
    for (;;) {
        if (colour.a >= 1.f) {
            loadScene(scene);
            co_return;
        }
        colour.a += time().deltaTime * speed;
        if (Image* l = screenFade.get()) l->color = colour;
        co_await nextFrame();
    }
}

void RaceUI::loadScene(std::string_view name) {
    log::info("RaceUI: loading " + std::string(name));
    engine().loadScene(name);
}

}  // namespace bl
