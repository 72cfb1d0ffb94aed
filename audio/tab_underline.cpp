/*
 * Polls page each frame and shows bar while it is active; an unset page hides it.
 */
#include "audio/tab_underline.h"

#include "platform/engine/game_object.h"

namespace bl {

void TabUnderline::update() {
    const GameObject* p = page.get();
    GameObject* b = bar.get();
    const bool on = p && p->activeInHierarchy();
    if (b && b->activeSelf() != on) b->setActive(on);
}

}  // namespace bl
