// What the web build's page may ask the game, called from its script (web/index.html, the
// test in scripts/test-web.mjs). Answers are JSON texts that stay valid until the next call.
//
//   buslane_state()      {"scene":"MainMenu","frames":812,"currency":520,"money":0,"pendingSaves":0}
//   buslane_where(name)  {"found":true,"shown":true,"x":0.81,"y":0.88}: where a button or other
//                        object of the current screen is drawn, as fractions of the canvas from
//                        its top-left corner (so a tap lands there whatever the page's size)
//   buslane_buttons()    [{"name":"Gas","x":0.8,"y":0.7,"w":0.1,"h":0.2},...]: every button shown now,
//                        its box (top-left corner and size) as fractions of the canvas
//   buslane_page_hidden()  the page is hidden, frozen or going away: save now, let go of every
//                        pad and pause a run or race, so the player comes back to its pause menu
//   buslane_pause()      the same without the save (the phone turned upright mid-run)
//   buslane_tilt(on, steer)  the phone's tilt, -1 left to 1 right, while the player steers by it
//   buslane_release_all()  the browser took the fingers away (touchcancel): every pad lets go

#include <emscripten/emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/racekit/race_director.h"
#include "platform/render/render_device.h"
#include "platform/store/save_store.h"
#include "platform/traffic/touch_driving.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/window/windowed_loop.h"
#include "run/gameplay_handler.h"

namespace {
std::string answer;

bl::Scene* activeScene() {
    bl::Engine* engine = bl::Engine::current();
    return engine && engine->hasScene() ? &engine->activeScene() : nullptr;
}

void releaseEveryPad() {
    if (bl::Scene* scene = activeScene())
        if (bl::UiSystem* ui = scene->findSystem<bl::UiSystem>()) ui->cancelAllPresses();
}

// Whether a traffic run or a race is stopped, its pause menu showing.
bool playPaused(const bl::Scene& scene) {
    if (const auto* run = scene.findObjectOfType<bl::Quelm_GamePlayHandler>()) return run->paused;
    if (const auto* race = scene.findObjectOfType<bl::racekit::RaceDirector>())
        return race->raceState() == bl::racekit::RaceState::Paused;
    return false;
}

// Only the player resumes: a run or race already paused, over, or not yet racing stays as it is.
void pausePlay() {
    bl::Scene* scene = activeScene();
    if (!scene) return;
    if (auto* run = scene->findObjectOfType<bl::Quelm_GamePlayHandler>()) {
        if (!run->paused && !run->runOver()) run->PausedMenu();
    } else if (auto* race = scene->findObjectOfType<bl::racekit::RaceDirector>()) {
        if (race->raceState() == bl::racekit::RaceState::Racing) race->TogglePause();
    }
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* buslane_state() {
    nlohmann::json state = nlohmann::json::object();
    bl::Engine* engine = bl::Engine::current();
    state["scene"] = engine ? engine->activeSceneName() : std::string();
    state["frames"] = engine ? engine->time().frameCount : 0;
    if (const bl::Scene* scene = activeScene()) {
        state["paused"] = playPaused(*scene);
        if (const bl::VehicleInputSource* source = bl::VehicleInputSource::current())
            state["steer"] = source->input().steer;
        if (const auto* pads = scene->findObjectOfType<bl::TouchDrivingControls>()) {
            nlohmann::json held = nlohmann::json::array();
            for (const auto& [name, on] :
                 {std::pair{"left", pads->left}, std::pair{"right", pads->right}, std::pair{"gas", pads->gas},
                  std::pair{"brake", pads->brake}, std::pair{"nos", pads->nos}, std::pair{"horn", pads->horn}})
                if (on) held.push_back(name);
            state["held"] = std::move(held);
        }
    }
    if (bl::SaveStore* store = bl::SaveStore::active()) {
        state["currency"] = store->getInt(bl::keys::currency);
        state["money"] = store->getInt(bl::keys::money);
        state["pendingSaves"] = store->pendingCount();
    }
    answer = state.dump();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* buslane_where(const char* name) {
    nlohmann::json where = {{"found", false}};
    bl::Engine* engine = bl::Engine::current();
    if (engine && engine->hasScene() && name) {
        bl::Scene& scene = engine->activeScene();
        bl::UiSystem* ui = scene.findSystem<bl::UiSystem>();
        const bl::GameObject* object = nullptr;
        if (ui)
            if (const bl::Button* b = ui->findButton(name)) object = &b->gameObject();
        if (!object) object = scene.find(name);
        const bl::Vec2 screen = engine->service<bl::RenderService>().screenSize();
        if (object && ui && screen.x > 0.f && screen.y > 0.f) {
            const bl::Vec2 at = ui->drawnCentre(*object, screen);
            where = {{"found", true},
                     {"shown", object->activeInHierarchy()},
                     {"x", at.x / screen.x},
                     {"y", 1.f - at.y / screen.y}};
        }
    }
    answer = where.dump();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* buslane_buttons() {
    nlohmann::json list = nlohmann::json::array();
    bl::Engine* engine = bl::Engine::current();
    if (bl::Scene* scene = activeScene()) {
        const bl::Vec2 screen = engine->service<bl::RenderService>().screenSize();
        for (const auto& o : scene->objects()) {
            if (o->destroyRequested() || !o->activeInHierarchy() || !o->getComponent<bl::Button>()) continue;
            if (screen.x <= 0.f || screen.y <= 0.f) break;
            const bl::Canvas* root = bl::Canvas::rootOf(*o);
            bl::UiRect r = bl::canvasRectOf(*o, screen);
            if (root) r = root->toScreen(r, screen);
            list.push_back({{"name", o->name()},
                            {"x", r.min.x / screen.x},
                            {"y", 1.f - r.max.y / screen.y},
                            {"w", r.size().x / screen.x},
                            {"h", r.size().y / screen.y}});
        }
    }
    answer = list.dump();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void buslane_pause() {
    releaseEveryPad();
    pausePlay();
}

EMSCRIPTEN_KEEPALIVE void buslane_page_hidden() {
    buslane_pause();
    bl::window::WindowedLoop::notifyHidden();
}

EMSCRIPTEN_KEEPALIVE void buslane_release_all() { releaseEveryPad(); }

EMSCRIPTEN_KEEPALIVE void buslane_tilt(int on, float steer) {
    if (bl::Input* input = bl::Input::current()) input->setTiltSteer(on ? std::optional<float>(steer) : std::nullopt);
}
}
