#pragma once
// A driver for the lap race's opponents (and the autopilot's player): follows a closed line of
// points round the track, as fast as its pace lets it take the corners, through the vehicle's
// own input record, exactly as a player's keys would. Kept small on purpose: the race kit's
// driver takes its place once it drives these tracks.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class VehicleController;

/// How a driver drives: shares of the vehicle's own grip and brakes it dares to use, how far it
/// opens the throttle, and how long it sits at the start.
struct LapDriverPace {
    float gripShare = 0.85f;
    float brakeShare = 0.8f;
    float throttleLimit = 1.f;
    float startDelayMin = 0.2f;
    float startDelayMax = 0.6f;

    /// 1 easy, 2 medium, 3 hard; other levels clamp into that range.
    static LapDriverPace forDifficulty(int level);
    /// The autopilot at the player's wheel: a sure driver, quick off the line.
    static LapDriverPace autopilot();
};

class LapDriver : public Component {
    BL_COMPONENT(LapDriver)
  public:
    /// The centre line, closed, driven in list order, a point every few metres.
    std::vector<Vec3> line;
    /// Metres to the right of the centre line that this driver keeps to.
    float laneOffset = 0.f;
    /// How far from the centre line it may go to pass, metres.
    float halfWidth = 4.f;
    LapDriverPace pace;
    /// Switched on at the start; until then the driver waits on the handbrake.
    bool driving = false;
    /// The other vehicles of the race, to pass and not to run into (set at the start).
    std::vector<Ref<VehicleController>> rivals;

    /// Metres along the lap of the point of the line nearest to the vehicle.
    float progress() const;
    /// Times it was put back on the track after being stuck.
    int rescues() const { return rescues_; }

    void start() override;
    void fixedUpdate() override;

  private:
    void prepare();
    int nearestNode(Vec3 p, int& hint) const;
    /// The lane (an offset from the centre line) to drive in now, and the speed not to pass
    /// while someone is right ahead in it.
    float chooseLane(int node, float lateral, float speed, float dt, float& limit);
    Vec3 pointAt(int node) const;
    void rescue(int node);

    Ref<VehicleController> car_;
    std::vector<float> distance_;  // along the lap at each point
    std::vector<float> profile_;   // the fastest speed (m/s) at each point
    float length_ = 0.f;
    float wheelbase_ = 3.f;
    int hint_ = -1;
    float startDelay_ = 0.f;
    float drivenFor_ = 0.f;
    float stuckFor_ = 0.f;
    int rescues_ = 0;
    std::vector<int> rivalHints_;
    int lane_ = -1;  // 0 left, 1 middle, 2 right
    float laneHold_ = 0.f;
};

}  // namespace bl
