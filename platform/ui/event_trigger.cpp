/*
 * Runs a widget's bound actions, then its code listeners, and keeps the hold that re-enabling
 * replays.
 */
#include "platform/ui/event_trigger.h"

namespace bl {

void EventTrigger::firePointerDown() {
    held_ = true;
    for (const BoundAction& a : onPointerDown) a.invoke(scene());
    pointerDown.invoke();
}

void EventTrigger::onEnable() {
    // Disabling leaves held_ set, so only firePointerUp stops the next enable from pressing again.
    if (!held_) return;
    for (const BoundAction& a : onPointerDown) a.invoke(scene());
    pointerDown.invoke();
}

void EventTrigger::firePointerUp() {
    held_ = false;
    for (const BoundAction& a : onPointerUp) a.invoke(scene());
    pointerUp.invoke();
}

}  // namespace bl
