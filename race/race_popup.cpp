/*
 * Hides the pop-up, then lets the race screen, if present, update its panels.
 */
#include "race/race_popup.h"

#include "platform/engine/game_object.h"
#include "race/race_ui.h"

namespace bl {

void RacePopup::Close() {
    gameObject().setActive(false);
    if (RaceUI* screens = RaceUI::instance()) screens->UpdateUIPanels();
}

}  // namespace bl
