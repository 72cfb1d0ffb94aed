#pragma once
// The player's vehicle input record of this engine. Whoever drives (keyboard and gamepad,
// touch buttons, a script, the autopilot) writes it at the start of the frame; the player's
// vehicle reads it. The one-frame presses are cleared at the end of each frame.

#include "platform/engine/engine.h"
#include "platform/input/vehicle_input.h"

namespace bl {

class VehicleInputSource : public EngineService {
public:
    /// The source of the current engine (made on first use); null without an engine.
    static VehicleInputSource* current();

    VehicleInput& input() { return input_; }
    const VehicleInput& input() const { return input_; }
    /// Everything released (a scene change, a pause): nothing stays held by accident.
    void releaseAll() { input_ = VehicleInput{}; }

    void endFrame(Engine& engine) override;

private:
    VehicleInput input_;
};

}  // namespace bl
