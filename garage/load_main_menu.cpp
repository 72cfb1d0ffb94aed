/*
 * Start schedules a single delayed call that loads the main menu scene; the loading method is also
 * registered as an operation.
 */
#include "garage/load_main_menu.h"

#include "core/scene_table.h"

#include "platform/engine/engine.h"
#include "platform/engine/operations.h"

namespace bl {
namespace {
constexpr double kTitleSeconds = 3.0;
}  // namespace

void loadmainmenu::start() {
    invoke([this] { loadingmainmenu(); }, kTitleSeconds);
}

void loadmainmenu::loadingmainmenu() { engine().loadScene(scene_table::kMainMenu); }

BL_OPERATION(loadmainmenu, loadingmainmenu);

}  // namespace bl
