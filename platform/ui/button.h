#pragma once
// A button: a tap runs its bound actions (in authoring order), then its code listeners.

#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/bound_action.h"
#include "platform/ui/selectable.h"

namespace bl {

class Button : public Selectable {
    BL_COMPONENT(Button)
public:
    /// The actions bound when the scene was authored.
    std::vector<BoundAction> onClick;
    /// Listeners added by code.
    Event<> clicked;

    /// Presses the button as a tap would: does nothing (and logs why) unless it can be pressed
    /// now. True when it was pressed.
    bool press();
    /// Runs the actions without the checks (the press itself, once allowed).
    void click();
    int clickCount() const { return clicks_; }

    /// Heard on every click of every button, before its actions (the game's tap sound, so a
    /// button that loads another scene still sounds); none by default.
    static inline void (*anyClick)(Button&) = nullptr;

private:
    int clicks_ = 0;
};

}  // namespace bl
