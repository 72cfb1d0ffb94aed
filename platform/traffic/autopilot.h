#pragma once
// The built-in driver: drives the player's vehicle whenever the game lets it, through the same
// input record a player fills. It keeps a lane at speed, moves over for slower traffic, hugs the
// car it passes for the near miss, flashes the high beams at a slow car ahead, keeps above the
// bomb's limit in bomb mode (taking to the median when the inner lane slows) and takes the
// oncoming carriageway in two way when it is clear.

#include <array>

#include "platform/engine/engine.h"
#include "platform/traffic/highway.h"

namespace bl {

class TrafficSpawner;
class VehicleController;

class Autopilot : public EngineService {
public:
    /// Cruising speed it aims for, km/h (less when the vehicle cannot go that fast).
    float cruiseKmh = 150.f;
    /// How far to lean towards a car being passed, metres: enough for the side ray to touch it,
    /// with half a metre to spare for a bus.
    float hugOffset = 0.25f;

    /// After a script's actions, before the input is read.
    int order() const override { return -150; }
    void beginFrame(Engine& engine) override;

private:
    struct LaneView {
        float timeToCar = 1e9f;  // seconds until we would reach the nearest car ahead
        float gap = 1e9f;        // metres between its tail and our nose
        float speed = 0.f;       // its speed along our direction, m/s
        bool blocked = false;    // a car alongside, or one closing from behind: no moving over
        float width = 2.f;       // the nearest car ahead's width, metres
    };
    void look(const TrafficSpawner& traffic, float z, float speedMs, float halfLength);
    /// The nearest car ahead in any lane the vehicle's body covers at x.
    LaneView worstAhead(float x) const;
    int chooseLane(int current, bool twoWay, bool bomb) const;

    std::array<LaneView, highway::kLaneCount> lanes_{};
    int targetLane_ = -1;
    float laneHold_ = 0.f;
    /// With a bomb on board and the inner lane slowing, it takes to the median, where nothing
    /// holds it below the bomb's speed, until the lane clears.
    bool onMedian_ = false;
};

}  // namespace bl
