#pragma once
// Pointer-down and pointer-up on a widget, each with bound actions (the horn button holds the
// horn while the finger is down). The up goes to the widget the finger went down on, wherever
// it is lifted (even when it was hidden meanwhile), so a held horn always lets go. A finger
// that slides from one held pad onto a neighbour marked slideOn lets go of the first and holds
// the second, as a thumb rocks between the steering pads of a phone racer. A widget hidden and
// shown again under a finger that never lifted presses again: what it drives let go when it hid
// (a race's pedals come back at GO with GAS held through the count-down).

#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/bound_action.h"

namespace bl {

class EventTrigger : public Component {
    BL_COMPONENT(EventTrigger)
public:
    std::vector<BoundAction> onPointerDown;
    std::vector<BoundAction> onPointerUp;
    /// A finger holding another slideOn widget that slides onto this one moves its hold here.
    bool slideOn = false;
    Event<> pointerDown;
    Event<> pointerUp;

    void firePointerDown();
    void firePointerUp();
    bool isHeld() const { return held_; }

protected:
    void onEnable() override;

private:
    bool held_ = false;
};

}  // namespace bl
