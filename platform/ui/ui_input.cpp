#include "platform/ui/ui_input.h"

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace bl {

void UiInputBridge::beginFrame(Engine& engine) {
    if (!engine.hasScene()) return;
    Input* input = engine.findService<Input>();
    if (!input) return;
    UiSystem& ui = engine.activeScene().system<UiSystem>();
    Vec2 screen = currentScreenSize();
    for (const Touch& t : input->touches()) {
        switch (t.phase) {
            case TouchPhase::Began: ui.pointerDown(t.fingerId, t.position, screen); break;
            case TouchPhase::Moved: ui.pointerMove(t.fingerId, t.position, screen); break;
            case TouchPhase::Ended: ui.pointerUp(t.fingerId, t.position, screen); break;
            case TouchPhase::Canceled: ui.pointerCancel(t.fingerId); break;
            case TouchPhase::Stationary: break;
        }
    }
    // Hover only follows a real mouse, and only when it moved: phones have none, and hit
    // testing every still frame would be wasted.
    if (input->mousePresent() && input->mousePosition() != lastMouse_) {
        lastMouse_ = input->mousePosition();
        ui.hover(lastMouse_, screen);
    }
}

void enableUiInput(Engine& engine) {
    engine.service<Input>();
    engine.service<UiInputBridge>();
}

}  // namespace bl
