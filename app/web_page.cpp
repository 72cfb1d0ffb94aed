// What the web build's page may ask the game, called from its script (web/index.html, the
// test in scripts/test-web.mjs). Answers are JSON texts that stay valid until the next call.
//
//   buslane_state()      {"scene":"MainMenu","frames":812,"currency":520,"money":0,"pendingSaves":0}
//   buslane_where(name)  {"found":true,"shown":true,"x":0.81,"y":0.88}: where a button or other
//                        object of the current screen is drawn, as fractions of the canvas from
//                        its top-left corner (so a tap lands there whatever the page's size)
//   buslane_page_hidden()  the page is hidden or going away: save now

#include <emscripten/emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/render/render_device.h"
#include "platform/store/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/window/windowed_loop.h"

namespace {
std::string answer;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* buslane_state() {
    nlohmann::json state = nlohmann::json::object();
    bl::Engine* engine = bl::Engine::current();
    state["scene"] = engine ? engine->activeSceneName() : std::string();
    state["frames"] = engine ? engine->time().frameCount : 0;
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

EMSCRIPTEN_KEEPALIVE void buslane_page_hidden() { bl::window::WindowedLoop::notifyHidden(); }
}
