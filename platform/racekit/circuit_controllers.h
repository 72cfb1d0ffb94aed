#pragma once
// The race kit's vehicle controllers: a thin layer over the vehicle package's VehicleController
// on the same object, giving the race screens their speed in the unit of VehicleSettings, the
// gear and the nitro capacity. The physics are the package's, the same for the player and the
// opponents; a bike differs only in what the screens look up.

#include <string_view>

#include "platform/engine/component.h"
#include "platform/vehicle/vehicle_settings.h"

namespace bl {
class VehicleController;
}

namespace bl::racekit {

class CircuitVehicleController : public Component {
public:
    /// How fast the vehicle moves, in speedUnit.
    float currentSpeed = 0.f;
    int currentGear = 0;
    /// 0 to 1: the NOS bottle.
    float nitroCapacity = 0.f;
    SpeedUnit speedUnit = SpeedUnit::Kmh;

    /// Drift races: the handbrake held with the wheel turned at speed swings the tail out, by
    /// holding the yaw rate at the steering times driftYawRate (rad/s). The vehicle package's
    /// highway assists keep a car's slide under a degree otherwise, so nothing could drift.
    bool driftAssist = false;
    float driftYawRate = 1.6f;
    /// The speed (km/h) the assist needs, and how firmly it holds the yaw rate (1/s).
    float driftAssistFrom = 30.f;
    float driftAssistGain = 8.f;

    /// Nosed into a wall, a bus asked to go on full lock cannot turn: its rear tyres would have
    /// to slide sideways. Trying to go (throttle) and getting under wallSpeed km/h for
    /// wallAfter seconds, with the wheel turned, it is helped round towards the steering at up
    /// to wallYawRate (rad/s) until it rolls again. On an open road a car passes wallSpeed in a
    /// moment, so this never touches ordinary driving.
    bool wallAssist = true;
    float wallSpeed = 4.f;
    float wallAfter = 0.4f;
    float wallYawRate = 1.f;

    /// "MPH" or "KPH".
    std::string_view speedUnitName() const { return speedUnit == SpeedUnit::Mph ? "MPH" : "KPH"; }
    VehicleController* vehicle() const { return vehicle_; }
    /// Reads the vehicle now (the fixed step does this).
    void refresh();
    /// Whether the drift assist turned the car on the last step.
    bool driftAssisting() const { return assisting_; }
    /// Whether the wall assist turned the car on the last step.
    bool wallAssisting() const { return wallTurning_; }

protected:
    void awake() override;
    void fixedUpdate() override;
    void update() override;

private:
    void assistDrift();
    void assistOffWall(float dt);

    VehicleController* vehicle_ = nullptr;
    bool assisting_ = false;
    float pressedSeconds_ = 0.f;
    bool wallTurning_ = false;
};

class CircuitCarController : public CircuitVehicleController {
    BL_COMPONENT(CircuitCarController)
};

class CircuitBikeController : public CircuitVehicleController {
    BL_COMPONENT(CircuitBikeController)
};

}  // namespace bl::racekit
