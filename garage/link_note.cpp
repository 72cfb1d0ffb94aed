/*
 * Shows a short text and hides it once the level's clock reaches a stored deadline.
 */
#include "garage/link_note.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/engine/time.h"
#include "platform/ui/graphic.h"

namespace bl {

void LinkNote::say(std::string what) {
    if (Text* t = words.get()) t->text = std::move(what);
    if (GameObject* n = note.get()) n->setActive(true);
    // Every call restarts the wait: words said at 1 s and again at 3 s stay until 6 s.
    shownUntil_ = time().timeSinceLevelLoad + kShownSeconds;
}

void LinkNote::update() {
    GameObject* n = note.get();
    if (n && n->activeSelf() && time().timeSinceLevelLoad >= shownUntil_) n->setActive(false);
}

BL_OPERATION_ARG(LinkNote, say, std::string);

}  // namespace bl
