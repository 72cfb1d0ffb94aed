#pragma once
// Routes this frame's touches (and the mouse pointer) from the input service to the active
// scene's UI, at the start of the frame right after input is read, so a button's action runs
// before the frame's updates see its effects.

#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace bl {

class UiInputBridge : public EngineService {
public:
    void beginFrame(Engine& engine) override;
    /// After input (-100), before everything else.
    int order() const override { return -90; }

private:
    Vec2 lastMouse_{-1.f};
};

/// Installs the bridge (and the input service) on an engine.
void enableUiInput(Engine& engine);

}  // namespace bl
