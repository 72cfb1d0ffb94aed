#include "scenes/vehicle_fittings.h"

#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "run/player_handler.h"
#include "scenes/garage_vehicles.h"
#include "scenes/sounds.h"

namespace bl::scenes {

void fitPlayerVehicle(GameObject& root) {
    if (auto* controller = root.getComponent<VehicleController>()) {
        // A bus sounds like a bus: the engine by the vehicle's weight.
        const Rigidbody* body = root.getComponent<Rigidbody>();
        const sounds::EngineVoice voice = sounds::engineVoiceFor(body ? body->mass() : 1500.f);
        controller->engineClip = sounds::engineLow(voice);
        controller->engineHighClip = sounds::engineHigh(voice);
        controller->hornClip = sounds::horn();
        controller->skidClip = sounds::tyreSkid();
        // A slide is feedback a player should hear over the engine.
        controller->skidSoundVolume = 0.65f;
        controller->windClip = sounds::wind();
        controller->crashClip = sounds::impact();
    }
    fitPlayerVehicleMods(root);
    fitRunHandler(root);
}

}  // namespace bl::scenes
