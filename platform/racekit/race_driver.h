#pragma once
// The computer driver of a circuit race: a component next to a vehicle's VehicleController
// that fills its input record every fixed step, exactly as a player's keys would. It steers by
// pure pursuit on the track's racing line, takes throttle and brake from the vehicle's speed
// profile ahead, passes and avoids the racers near it, and gets itself out when stuck. The
// difficulty is a table of driving skill; the physics are the same for everyone.

#include <span>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/input/vehicle_input.h"
#include "platform/racekit/racing_line.h"

namespace bl {
class VehicleController;
class Rigidbody;
}  // namespace bl

namespace bl::racekit {

class Track;

/// How a driver drives, as shares of what its vehicle can do. Every level drives the same good
/// line; the lower ones corner and brake with less of the grip, react later, vary more from lap
/// to lap and now and then make a small mistake. None is given more than the vehicle can do.
struct DriverSkill {
    float lineMargin = 1.3f;      // metres kept from the road edge by the driver's line
    float lateralGrip = 0.9f;     // share of the vehicle's cornering grip it dares use
    float brakeGrip = 0.85f;      // share of the vehicle's braking it plans with
    float throttleLimit = 1.f;    // most throttle it asks for
    float nosEagerness = 0.3f;    // 0 never burns NOS, 1 on every straight
    float startDelay = 0.4f;      // seconds of reaction at "go"
    float reaction = 0.1f;        // seconds it looks further ahead to be sure of a braking point
    float lapVariation = 0.005f;  // spread of its pace from lap to lap (a share, one sigma)
    float mistakesPerLap = 0.f;   // small mistakes a lap: a late brake or a wide exit
    /// 1 easy, 2 medium, 3 hard; other levels (0, the difficulty not yet chosen, among them)
    /// are easy below and hard above.
    static DriverSkill forDifficulty(int level);
    /// The same on a smooth curve through the three levels, for any level from 0.5 to 3.5
    /// (clamped): a driver's own skill within its difficulty's band.
    static DriverSkill at(float level);
};

/// What a vehicle can do at the limit, from its own tuning: top speed, the cornering that full
/// steering asks for (or the tyres hold, whichever is less), its brakes with the braking
/// assist, and a mean acceleration.
VehiclePerformance performanceOf(const VehicleController& vehicle);

struct RacerNeighbour {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    float progress = 0.f;
};

class RaceDriver : public Component {
    BL_COMPONENT(RaceDriver)
public:
    /// Set before the first fixed step; the track must outlive the driver.
    const Track* track = nullptr;
    DriverSkill skill = DriverSkill::forDifficulty(2);
    bool driving = false;  // the director switches it on at "go"
    /// While not driving: watch over a car someone else drives (the player's) and put it back
    /// on the track when it has been trying to get on and stuck for a few seconds, or lies on
    /// its side or far off the road.
    bool guarding = false;
    /// The other racers near this one, set by the director each fixed step (no allocation).
    std::span<const RacerNeighbour> neighbours;

    float progress() const { return progress_; }          // metres along the lap
    float stuckSeconds() const { return stuckSeconds_; }  // time with no progress
    int rescues() const { return rescues_; }              // times put back onto the racing line
    /// Rescues stop counting once the race's figures are frozen (its replay plays on the same cars).
    void stopCounting() { counting_ = false; }
    /// True while a small mistake (a late brake, a wide exit) is under way.
    bool slipping() const { return slipSeconds_ > 0.f; }
    /// The longest time stuck so far (for tests and reports).
    float longestStuckSeconds() const { return longestStuck_; }
    /// What the driver asked for on the last step.
    const VehicleInput& lastInput() const { return input_; }
    /// The sideways shift from the line it is steering for now, to pass or give room (m).
    float passOffset() const { return passOffset_; }

protected:
    void start() override;
    void fixedUpdate() override;

private:
    void prepare();
    void drive(float dt);
    void rescue();
    void holdStill();
    void guard(float dt);
    void newLap();
    void maybeSlip(float dt, float speed);
    /// The metres a car at a sideways place covers for each metre of progress near a distance
    /// along the lap: under 1 on the inside of a bend, over 1 round the outside.
    float arcShare(float distance, float lateralOffset) const;

    VehicleController* vehicle_ = nullptr;
    Rigidbody* body_ = nullptr;
    RacingLine line_;
    SpeedProfile profile_;
    VehicleInput input_;
    bool prepared_ = false;
    DriverSkill planned_;  // what the line and the profile were planned for
    const Track* plannedFor_ = nullptr;
    bool wasDriving_ = false;
    bool parking_ = false;  // switched off after driving: stopping and staying stopped
    float wheelbase_ = 2.5f;
    float length_ = 5.f;
    float lastMissed_ = 0.f;  // how far the aim was out of reach on the last step (m)
    float alongside_ = 8.f;
    float steerGrip_ = 6.f;  // sideways pull full steering asks for at speed (m/s²)
    float planGrip_ = 6.f;   // cornering and braking the driver plans with (m/s²)
    float planBrake_ = 6.f;
    float startDelay_ = 0.f;
    int node_ = 0;
    float progress_ = 0.f;
    float lastProgress_ = 0.f;
    float unwrapped_ = 0.f;     // progress with laps counted in, from where the driver started
    float bestProgress_ = 0.f;  // unwrapped progress the stuck clock measures from
    float furthest_ = 0.f;      // furthest unwrapped progress: where a rescue puts us back
    float stuckSeconds_ = 0.f;
    float longestStuck_ = 0.f;
    float offTrackSeconds_ = 0.f;
    float reverseSeconds_ = 0.f;
    bool reversed_ = false;  // backed out once in this stuck spell
    float drivingSeconds_ = 0.f;
    float passOffset_ = 0.f;  // sideways shift from the line to get by or give room
    float passSide_ = 0.f;    // the side a pass under way goes by on (+ right), 0 none
    float passSideSeconds_ = 0.f;
    int rescues_ = 0;
    bool counting_ = true;     // rescues count while the race is on, not through the replay
    float lapPace_ = 1.f;      // this lap's share of the planned pace
    float slipSeconds_ = 0.f;  // a small mistake under way
    bool slipWide_ = false;    // running wide (else braking late)
    float slipSide_ = 0.f;
    float nextSlipCheck_ = 0.f;
};

}  // namespace bl::racekit
