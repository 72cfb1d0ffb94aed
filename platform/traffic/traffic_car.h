#pragma once
// One traffic car: drives its lane at its own speed, keeps its distance to the car ahead and to
// the player's vehicle in front of it, moves over now and then after signalling, and at once
// when flashed ("ChangeLines"). A kinematic body, so the player's vehicle bounces off it and it
// never spins out; TrafficSpawner places and recycles it.

#include <limits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Rigidbody;
class TrafficSpawner;

class TrafficCar : public Component {
    BL_COMPONENT(TrafficCar)
public:
    /// Cruising speed, metres per second.
    float cruiseSpeed = 18.f;
    /// Seconds a lane change takes.
    float laneChangeTime = 1.6f;
    /// Its footprint, metres: what it keeps clear of the cars around it.
    float length = 4.5f;
    float width = 2.f;
    /// Seconds it signals before it moves over of its own accord, and the spread of the time
    /// between two such moves (drawn anew after each).
    float signalTime = 1.3f;
    float minimumLaneChangeInterval = 9.f;
    float maximumLaneChangeInterval = 26.f;
    /// Lamp glows and the light its headlamps throw on the road: shown at night only.
    std::vector<Ref<GameObject>> nightParts;
    /// Its indicators on its own left and right, lit in turn while it signals or moves over.
    std::vector<Ref<GameObject>> leftIndicators, rightIndicators;

    void awake() override;
    void fixedUpdate() override;
    void onMessage(std::string_view message) override;

    /// Puts the car on a lane at z, heading along +z (direction 1) or -z (-1).
    void place(int lane, float z, int direction, float speed);
    int lane() const { return lane_; }
    int direction() const { return direction_; }
    /// The lane it is heading into while changing, else its lane.
    int targetLane() const { return targetLane_; }
    bool changingLanes() const { return changing_; }
    float currentSpeed() const { return speed_; }
    float z() const { return z_; }
    float x() const { return x_; }
    /// Starts a lane change to a random side (the other side when that lane is taken there);
    /// false when one is under way or neither neighbouring lane has room.
    bool changeLines();
    /// The lane it is signalling towards before it moves over, or -1.
    int signalLane() const { return signalLane_; }
    /// Whether its indicators are lit this moment (they blink while it signals and moves).
    bool indicatorLit() const { return lit_; }
    /// Lights its lamps for a night run, or puts them out.
    void setNight(bool night);
    /// Whether its body is in the simulation (the spawner gives bodies only to the cars near
    /// the player; the others are moved as plain data).
    bool hasBody() const;
    /// Where a ray from origin along the unit direction first enters its solid box (the
    /// body's collider, as it stands this step), within length; false when it misses.
    bool rayHits(Vec3 origin, Vec3 direction, float length, float& distance) const;

private:
    friend class TrafficSpawner;
    void apply(bool teleport);
    /// The lane side leads to when it has room there, else -1.
    int laneWithRoom(int side) const;
    void beginMove(int lane);
    void planNextChange();
    void signalling(float dt);
    void showIndicators();

    void setSimulated(bool on);

    Ref<Rigidbody> body_;
    /// Its solid box in its own axes: the centre and half its size.
    Vec3 boxCentre_{0.f, 0.75f, 0.f};
    Vec3 boxHalf_{1.f, 0.75f, 2.25f};
    TrafficSpawner* spawner_ = nullptr;
    /// Its place in the spawner's pool, for the spawner's lane index.
    int poolIndex_ = -1;
    int lane_ = 3;
    int targetLane_ = 3;
    int direction_ = 1;
    float speed_ = 0.f;
    float x_ = 0.f;
    float z_ = 0.f;
    float fromX_ = 0.f;
    float progress_ = 0.f;
    bool changing_ = false;
    int signalLane_ = -1;
    float signalLeft_ = 0.f;
    float nextChange_ = 0.f;
    float blinkClock_ = 0.f;
    bool lit_ = false;
    /// The side (-1 its left, 1 its right, 0 none) its lit lamps are on.
    int litSide_ = 0;
    /// The heading last applied and its rotation: it changes only while moving over.
    float appliedYaw_ = std::numeric_limits<float>::quiet_NaN();
    Quat appliedRotation_{1.f, 0.f, 0.f, 0.f};
    /// The height last applied (the road's, through the parent).
    float appliedY_ = 0.f;
};

}  // namespace bl
