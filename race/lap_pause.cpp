/*
 * Keeps the pause panel, the gamepaused flag and the engine's time scale in step. The flag alone
 * decides whether the pause button stops time or hands over to unpause().
 */
#include "race/lap_pause.h"

#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"

namespace bl {
namespace {

void setActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

}  // namespace

void LapPause::awake() {
    // Time stopped by a pause left behind in another scene would freeze this one.
    gamepaused = false;
}

void LapPause::pauseMenu() {
    if (gamepaused) {
        unpause();
        return;
    }
    engine().setTimeScale(0.f);
    gamepaused = true;
    setActive(pause, true);
}

void LapPause::unpause() {
    setActive(pause, false);
    gamepaused = false;
    engine().setTimeScale(1.f);
}

void LapPause::Mainhere() {
    setActive(pause, false);
    setActive(loadingpanel, true);
    gamepaused = false;
    // The zero scale was set on the engine, not on this scene, so it is undone before the load is
    // requested.
    engine().setTimeScale(1.f);
    engine().loadScene(scene_table::kStartup);
}

BL_OPERATION(LapPause, pauseMenu);
BL_OPERATION(LapPause, unpause);
BL_OPERATION(LapPause, Mainhere);

}  // namespace bl
