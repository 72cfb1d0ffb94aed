#pragma once
// A straight flat road for the player vehicles' tests, with the game's vehicles registered and a
// way to drive with a scripted input for a number of physics steps.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/player_vehicles.h"

namespace bl::testing {

class Road {
public:
    Road() {
        log::setEcho(false);
        scenes::registerPlayerVehicles();
        engine.setBuildList({{"Road", [](Scene& s) { s.createObject("Ground").addComponent<PlaneCollider>(); }}});
        engine.startScene(0);
    }
    ~Road() { Vehicles::registerPlayerVehicle(nullptr); }

    static float rideHeight(std::string_view name) {
        for (const auto& v : scenes::playerVehicles())
            if (v.templateName == name) return v.rideHeight;
        return 1.f;
    }
    VehicleController& spawn(std::string_view name = "PlayerCar1", Vec3 at = Vec3(0.f)) {
        at.y += rideHeight(name);
        VehicleController* v = Vehicles::spawn(name, at, identityRotation(), true, true, true);
        return *v;
    }
    VehicleInput& input() { return engine.service<VehicleInputSource>().input(); }
    /// Seconds of driving at 50 physics steps a second (one per frame).
    void drive(float seconds) { engine.runFrames(static_cast<int>(seconds * 50.f + 0.5f), 0.02); }

    Engine engine;
};

}  // namespace bl::testing
