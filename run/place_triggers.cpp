/*
 * Writes the trigger's own digit to its display on exit; other tags, an unset display or one
 * without Text change nothing.
 */
#include "run/place_triggers.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/ui/graphic.h"

namespace bl {

void PlaceTrigger::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("CARPOS")) return;
    GameObject* display = postext.get();
    if (!display) return;
    if (Text* text = display->getComponent<Text>()) text->text = digit();
}

}  // namespace bl
