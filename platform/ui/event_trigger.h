#pragma once
// Pointer-down and pointer-up on a widget, each with bound actions (the horn button holds the
// horn while the finger is down). The up goes to the widget the finger went down on, wherever
// it is lifted (even when it was hidden meanwhile), so a held horn always lets go.

#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/bound_action.h"

namespace bl {

class EventTrigger : public Component {
    BL_COMPONENT(EventTrigger)
public:
    std::vector<BoundAction> onPointerDown;
    std::vector<BoundAction> onPointerUp;
    Event<> pointerDown;
    Event<> pointerUp;

    void firePointerDown();
    void firePointerUp();
    bool isHeld() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace bl
