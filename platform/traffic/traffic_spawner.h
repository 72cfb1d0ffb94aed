#pragma once
// The traffic of a run: a fixed pool of traffic cars spread over the lanes ahead of the player,
// each recycled to the far end once the player has left it behind. In two way the left
// carriageway comes towards the player.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class TrafficCar;
class Transform;

class TrafficSpawner : public Component {
    BL_COMPONENT(TrafficSpawner)
public:
    /// Templates the pool is made from, in turn.
    std::vector<std::string> carTemplates{"TrafficCar1", "TrafficCar2", "TrafficCar3",
                                          "TrafficCar4", "TrafficCar5", "TrafficCar6"};
    /// Cars in the pool: one every 55 metres of each lane over the stretch ahead keeps a
    /// near miss coming every few seconds at speed.
    int poolSize = 36;
    /// Where cars appear and go: from this far ahead of the player, back to this far behind.
    float spawnAhead = 360.f;
    float recycleBehind = 40.f;
    /// Closest cars may start to the player at the start of the run.
    float clearAhead = 45.f;
    /// Least gap between two cars of a lane when placed.
    float minimumGap = 22.f;
    /// Cruising speeds, km/h: traffic going the player's way, and oncoming.
    float minimumSpeedKmh = 45.f;
    float maximumSpeedKmh = 85.f;
    float oncomingMinimumKmh = 55.f;
    float oncomingMaximumKmh = 95.f;
    /// What the traffic gathers around; the object tagged "Player" when not set.
    Ref<Transform> target;
    /// Oncoming traffic on the left carriageway; set from the run's mode at the start.
    bool twoWay = false;

    void start() override;
    void fixedUpdate() override;

    const std::vector<Ref<TrafficCar>>& cars() const { return cars_; }
    /// The nearest car in front of this one in its lane (or the lane it is moving into).
    const TrafficCar* carAhead(const TrafficCar& car) const;
    /// True when the car can move over into lane: nothing beside it there, and nothing coming
    /// up behind that would reach it before the move is done.
    bool roomToMoveInto(const TrafficCar& car, int lane) const;
    /// The followed vehicle when it is in front of the car in its lane: its gap and its speed
    /// along the car's direction. Traffic slows for it rather than running into its back.
    bool playerAhead(const TrafficCar& car, float& gap, float& speed) const;
    /// Cars recycled so far (a measure of how much traffic the player passed).
    long recycled() const { return recycled_; }

private:
    Transform* followed();
    void spawnAll(float playerZ);
    /// Puts the car on a free spot between from and to; false when none was found.
    bool placeAhead(TrafficCar& car, float playerZ, float from, float to);
    bool laneFree(int lane, float z, const TrafficCar* except) const;
    int laneDirection(int lane) const;

    std::vector<Ref<TrafficCar>> cars_;
    long recycled_ = 0;
    bool spawned_ = false;
};

}  // namespace bl
