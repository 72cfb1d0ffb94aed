#pragma once
// Drift scoring on the player's vehicle: a drift starts when the car slides (the angle between
// its heading and its travel) beyond a threshold at speed, earns points for angle and speed
// while it lasts, with a multiplier that grows with its length, and banks them when the car
// straightens for a moment. A hit on a wall or a racer during a drift fails it and its points
// are lost. Successful and failed drifts are told to the race screens.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace bl::racekit {

class DriftScorer : public Component {
    BL_COMPONENT(DriftScorer)
public:
    // ---- tuning ----
    /// Slip angle (degrees) above which the car is drifting, and the speed (km/h) it needs. A
    /// bus on the handbrake slides at 6 to 13 degrees before its tyres pull the travel round
    /// with the nose: a higher mark would count only the peak of a slide.
    float minDriftAngle = 6.f;
    float minDriftSpeed = 30.f;
    /// Points per second at 1 km/h and 1 degree of slip, before the multiplier: a clean
    /// two-second slide through a hairpin at 60 km/h and 12 degrees is worth about 600.
    float pointsRate = 0.2f;
    /// The multiplier grows by one every this many seconds of one drift, up to maxMultiplier.
    float multiplierStep = 1.5f;
    int maxMultiplier = 5;
    /// How long the car may run straight before the drift is banked.
    float endDelay = 0.5f;
    /// Scoring runs only while this is set (the director sets it while racing).
    bool scoring = false;

    // ---- read-outs ----
    float totalDriftPoints = 0.f;
    /// Points of the drift going on now, before the multiplier.
    float currentDriftPoints = 0.f;
    int driftMultiplier = 1;
    /// Points (with multiplier) of the best single drift, and the longest drift in seconds.
    float bestDrift = 0.f;
    float longestDrift = 0.f;
    bool drifting() const { return drifting_; }
    float currentDriftSeconds() const { return driftSeconds_; }
    int successfulDrifts() const { return successes_; }
    int failedDrifts() const { return failures_; }
    /// The slip angle of the last step, degrees.
    float slipAngle() const { return slip_; }

    /// One step of scoring from the car's heading and travel (also for tests).
    void step(Vec3 forward, Vec3 velocity, float dt);
    /// A hit: a drift going on fails.
    void hit();
    void reset();

protected:
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    void bank();

    bool drifting_ = false;
    float driftSeconds_ = 0.f;
    float straightSeconds_ = 0.f;
    float slip_ = 0.f;
    int successes_ = 0;
    int failures_ = 0;
};

}  // namespace bl::racekit
