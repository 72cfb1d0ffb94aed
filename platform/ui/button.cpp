#include "platform/ui/button.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bl {

bool Button::press() {
    std::string why;
    if (!canBePressed(&why)) {
        log::warning("Button " + gameObject().name() + " not pressed: " + why);
        return false;
    }
    click();
    return true;
}

void Button::click() {
    ++clicks_;
    if (anyClick) anyClick(*this);
    // Copy-free iteration is safe: an action may destroy this button, but destruction waits
    // for the end of the frame, so the list stays put.
    for (const BoundAction& action : onClick) action.invoke(scene());
    clicked.invoke();
}

}  // namespace bl
