/*
 * Flips a saved flag and shows its state in a caption, which is read back from the save each time
 * rather than from a copy held here.
 */
#include "race/ghost_switch.h"

#include "core/entries.h"
#include "core/keys.h"
#include "platform/engine/operations.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"

namespace bl {

BL_OPERATION(GhostSwitch, toggle);

bool ghostInRacesOn() {
    // Without an active save store the choice reads as off.
    const SaveStore* store = SaveStore::active();
    return store && getBoolEntry(*store, keys::ghostInRaces, false);
}

void GhostSwitch::start() { show(); }

void GhostSwitch::toggle() {
    if (SaveStore* store = SaveStore::active()) setBoolEntry(*store, keys::ghostInRaces, !ghostInRacesOn());
    show();
}

void GhostSwitch::show() {
    if (Text* t = caption.get()) t->text = ghostInRacesOn() ? "RACE GHOST: ON" : "RACE GHOST: OFF";
}

}  // namespace bl
