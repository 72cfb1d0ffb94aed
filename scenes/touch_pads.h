#pragma once
// The held pads of the touch driving controls, shared by every play scene: each pad is a panel
// whose pointer-down and pointer-up call TouchDrivingControls, so holding it holds the input.

#include <span>

#include "platform/engine/game_object.h"
#include "platform/render/color.h"
#include "platform/ui/ui_authoring.h"

namespace bl::scenes {

struct TouchPad {
    const char* name;
    const char* label;
    ui::Anchor anchor;
    Vec2 offset;
    Vec2 size;
    const char* down;  // TouchDrivingControls operations
    const char* up;
};

struct TouchPadLook {
    Rgba fill;
    int textSize = 28;
    bool bold = false;
};

/// One panel a pad under parent, each with its label.
void addTouchPads(GameObject& parent, std::span<const TouchPad> pads, const TouchPadLook& look);

}  // namespace bl::scenes
