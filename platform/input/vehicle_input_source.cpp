/*
 * Finds the current engine's record and drops its light presses as each frame ends.
 */
#include "platform/input/vehicle_input_source.h"

namespace bl {

VehicleInputSource* VehicleInputSource::current() {
    Engine* e = Engine::current();
    return e ? &e->service<VehicleInputSource>() : nullptr;
}

void VehicleInputSource::endFrame(Engine& /*engine*/) { input_.clearPresses(); }

}  // namespace bl
