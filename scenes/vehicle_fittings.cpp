#include "scenes/vehicle_fittings.h"

#include "platform/audio/sdl/clips.h"
#include "platform/engine/game_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "run/player_handler.h"
#include "scenes/garage_vehicles.h"

namespace bl::scenes {

void fitPlayerVehicle(GameObject& root) {
    if (auto* controller = root.getComponent<VehicleController>()) {
        controller->engineClip = clips::engineLoop();
        controller->hornClip = clips::horn();
    }
    fitPlayerVehicleMods(root);
    fitRunHandler(root);
}

}  // namespace bl::scenes
