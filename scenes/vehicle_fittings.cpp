/*
 * Gives a player vehicle its sound clips if it has a controller, then passes the same root on for
 * its garage modifications and its run handler.
 */
#include "scenes/vehicle_fittings.h"

#include "platform/engine/game_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "run/player_handler.h"
#include "scenes/garage_vehicles.h"
#include "scenes/sounds.h"

namespace bl::scenes {

void fitPlayerVehicle(GameObject& root) {
    // Without a controller only the clips are skipped.
    if (auto* controller = root.getComponent<VehicleController>()) {
        controller->engineClip = sounds::engineLoop();
        controller->hornClip = sounds::horn();
        controller->skidClip = sounds::tyreSkid();
        controller->windClip = sounds::wind();
        controller->crashClip = sounds::impact();
    }
    fitPlayerVehicleMods(root);
    fitRunHandler(root);
}

}  // namespace bl::scenes
