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

    /// "MPH" or "KPH".
    std::string_view speedUnitName() const { return speedUnit == SpeedUnit::Mph ? "MPH" : "KPH"; }
    VehicleController* vehicle() const { return vehicle_; }
    /// Reads the vehicle now (the fixed step does this).
    void refresh();

  protected:
    void awake() override;
    void fixedUpdate() override;
    void update() override;

  private:
    VehicleController* vehicle_ = nullptr;
};

class CircuitCarController : public CircuitVehicleController {
    BL_COMPONENT(CircuitCarController)
};

class CircuitBikeController : public CircuitVehicleController {
    BL_COMPONENT(CircuitBikeController)
};

}  // namespace bl::racekit
