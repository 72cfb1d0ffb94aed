#include "race/race_popup.h"

#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "race/race_ui.h"

namespace bl {

BL_OPERATION(RacePopup, Close);

void RacePopup::Close() {
    gameObject().setActive(false);
    if (RaceUI* screens = RaceUI::instance()) screens->UpdateUIPanels();
}

}  // namespace bl
