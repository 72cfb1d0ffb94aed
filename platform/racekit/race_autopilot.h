#pragma once
// Lets the computer driver drive the player's car in every race scene that loads (headless
// runs, demos): each race manager of a freshly loaded scene, switched on or not, gets its
// autopilot switch set before the race starts. In a drift race the autopilot also drifts, as
// a good player would: it is the tool the drift marks are balanced with, so it must score.

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/input/vehicle_input.h"

namespace bl {
class VehicleController;
class Rigidbody;
}  // namespace bl

namespace bl::racekit {

class CircuitVehicleController;
class RaceDirector;
class RaceDriver;

class RaceAutopilot : public EngineService {
public:
    void sceneLoaded(Scene& scene) override;
};

/// Drifts the corners on top of the computer driver of the same car: it runs after the driver
/// each fixed step and, into a corner at speed, pulls the handbrake with the wheel turned to
/// throw the tail out, then steers the slide (the drift assist holds the yaw rate the wheel
/// asks for) to keep the slip angle while the car's travel follows the racing line, with
/// throttle to hold the speed. On the exit, or whenever the slide runs wide or slow, it hands
/// the car back to the driver, which straightens it.
class DriftAutopilot : public Component {
    BL_COMPONENT(DriftAutopilot)
public:
    /// Slip angle held through a corner (degrees): about what a bus's rear tyres give on the
    /// handbrake before the travel follows the nose round. And the speeds (km/h) a slide is
    /// started between (thrown in faster, the bus leaves the road on the exit) and given up
    /// below.
    float holdSlip = 12.f;
    float enterSpeed = 55.f;
    float enterSpeedMax = 105.f;
    float leaveSpeed = 36.f;
    /// Corners tighter than this (1/m of the racing line, a radius of 1/enterCurvature m) are
    /// drifted; the slide lasts while the line ahead still bends more than exitCurvature.
    float enterCurvature = 1.f / 160.f;
    float exitCurvature = 1.f / 260.f;

    bool sliding() const { return sliding_; }
    int slides() const { return slides_; }

protected:
    void start() override;
    void fixedUpdate() override;

private:
    void slide(VehicleInput& in, float dt);

    RaceDriver* driver_ = nullptr;
    VehicleController* vehicle_ = nullptr;
    Rigidbody* body_ = nullptr;
    CircuitVehicleController* gauges_ = nullptr;  // its drift assist turns the yaw rate asked for
    bool sliding_ = false;
    float slideSeconds_ = 0.f;
    float turn_ = 0.f;  // the corner's side, + right
    int slides_ = 0;
};

}  // namespace bl::racekit
