#pragma once
// The start of a lap race: the vehicle the player chose in the garage is the one on the grid,
// the loading panel covers the first seconds, then "3", "2", "1", "GO!", and at "GO!" the clock
// starts from zero, the player gets control and the opponents drive. With the autopilot on, a driver
// takes the player's wheel.

#include <array>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/racekit/race_driver.h"

namespace bl {

class GameObject;
class Rigidbody;
class Text;
class VehicleController;
namespace racekit {
class Track;
}  // namespace racekit

class LapRaceStart : public Component {
    BL_COMPONENT(LapRaceStart)
public:
    static constexpr int kVehicles = 7;

    /// Each selectable vehicle on its grid slot, authored inactive.
    std::array<Ref<GameObject>, kVehicles> vehicles;
    std::vector<Ref<racekit::RaceDriver>> opponents;
    const racekit::Track* track = nullptr;
    /// The race clock's object, switched on at "GO!".
    Ref<GameObject> clock;
    Ref<Text> countdownText;
    /// Seconds before the countdown (the loading panel's), and between its steps.
    double loadingSeconds = 3.0;
    double stepSeconds = 1.0;

    /// The index of the vehicle on the grid (the stored one, or 0 when that is out of range).
    int chosen() const { return chosen_; }
    bool raceStarted() const { return started_; }
    VehicleController* playerVehicle() const;
    /// How the autopilot drives the player's vehicle.
    static racekit::DriverSkill autopilotSkill();

    void awake() override;
    void start() override;
    /// Tells every driver where the others are.
    void fixedUpdate() override;
    Routine run();

private:
    struct Racer {
        Ref<VehicleController> vehicle;
        Ref<racekit::RaceDriver> driver;  // none for a player at the wheel
        int hint = -1;
    };
    std::vector<Racer> racers_;
    std::vector<racekit::RacerNeighbour> neighbours_;  // each racer's block: the others
    std::vector<Rigidbody*> towed_;                    // the racers' bodies, for the slipstream
    int chosen_ = 0;
    bool started_ = false;
};

}  // namespace bl
