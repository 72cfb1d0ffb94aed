#pragma once
// The traffic of a run: a fixed pool of traffic cars spread over the lanes ahead of the player,
// each recycled to the far end once the player has left it behind. In two way the left
// carriageway comes towards the player.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/traffic/highway.h"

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
    /// Half the length the traffic allows for the player's vehicle when it keeps its distance
    /// (the longest coach is twelve metres).
    float playerHalfLength = 6.f;
    /// The traffic thickens over the first seconds of a run: this share of the pool drives at
    /// the start, and all of it after rampSeconds.
    float startingShare = 0.35f;
    float rampSeconds = 30.f;
    /// What the traffic gathers around; the object tagged "Player" when not set.
    Ref<Transform> target;
    /// Oncoming traffic on the left carriageway; set from the run's mode at the start.
    bool twoWay = false;
    /// Cars whose ends come within this far of the player's along the road have bodies in the
    /// physics; the rest are moved as plain data. Oncoming and at top speed the two close at
    /// under 2 metres a step, so a car gets its body many steps before anything can touch it.
    /// 0 or less: every car keeps its body all the while.
    float bodyReach = 40.f;
    /// How much further a car drifts before its body is taken away again, so a car at the
    /// edge does not come and go every step.
    float bodyReachSlack = 10.f;

    void start() override;
    void fixedUpdate() override;

    const std::vector<Ref<TrafficCar>>& cars() const { return cars_; }
    /// The nearest car in front of this one in its lane (or the lane it is moving into).
    const TrafficCar* carAhead(const TrafficCar& car) const;
    /// True when the car can move over into lane: nothing beside it there, and nothing coming
    /// up behind that would reach it before the move is done. The player's vehicle counts when
    /// it keeps to the middle of that lane; astride a line it is easy to miss in a mirror.
    bool roomToMoveInto(const TrafficCar& car, int lane) const;
    /// The followed vehicle when it is in front of the car in its lane: its gap and its speed
    /// along the car's direction. Traffic slows for it rather than running into its back.
    bool playerAhead(const TrafficCar& car, float& gap, float& speed) const;
    /// The nearest car whose solid box the segment from origin along the unit direction passes
    /// through within length, and how far along it enters; null when none does. The traffic's
    /// own answer to a ray cast, from the lane index: it sees every car, with a body or not.
    const TrafficCar* castRay(Vec3 origin, Vec3 direction, float length, float& distance) const;
    /// Cars recycled so far (a measure of how much traffic the player passed).
    long recycled() const { return recycled_; }
    /// How many of the pool drive now (the rest wait out of sight while the traffic thickens).
    int drivingCount() const;

private:
    friend class TrafficCar;
    /// Each lane keeps its cars (those in it or moving into it) sorted by where they were when
    /// last indexed, so a look-up walks only the cars near the one asking instead of the pool.
    /// Cars move a little every step; the index allows for the furthest any of them has moved
    /// since and is re-sorted once that grows past a few metres.
    struct Entry {
        float z;
        std::uint32_t car;  // index into cars_
    };
    static constexpr float kReindexDrift = 4.f;
    void reindex(const TrafficCar& car);
    void carMoved(const TrafficCar& car);
    void resortIfDrifted() const;
    void rebuildIndex() const;
    float slack(float z) const;
    /// Indexes of the first entry of the lane at or after z.
    static std::size_t lowerBound(const std::vector<Entry>& lane, float z);

    Transform* followed();
    void spawnAll(float playerZ);
    /// Puts the car on a free spot between from and to; false when none was found.
    bool placeAhead(TrafficCar& car, float playerZ, float from, float to);
    /// A stretch of a lane, z from..to.
    struct Stretch {
        int lane;
        float from, to;
    };
    /// Fills stretches_ with the parts of every lane between lo and hi where the car could be
    /// placed, lane by lane, in order along each.
    void freeStretches(float lo, float hi, const TrafficCar& car) const;
    /// Gives the car its body near the player and takes it away far from it.
    void keepBody(TrafficCar& car, float playerZ) const;
    int laneDirection(int lane) const;

    std::vector<Ref<TrafficCar>> cars_;
    mutable std::array<std::vector<Entry>, highway::kLaneCount> lanes_;
    /// Where each car was indexed, by its place in cars_.
    mutable std::vector<float> indexedZ_;
    /// The furthest any car has moved from where it was indexed.
    mutable float drift_ = 0.f;
    /// The longest car indexed so far.
    mutable float longest_ = 0.f;
    /// Room for freeStretches, kept from call to call.
    mutable std::vector<Stretch> taken_, stretches_;
    long recycled_ = 0;
    bool spawned_ = false;
    /// Seconds since the traffic was first spread out.
    float clock_ = 0.f;
};

}  // namespace bl
