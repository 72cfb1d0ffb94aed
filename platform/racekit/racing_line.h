#pragma once
// The racing line of a track: the centre line relaxed to the least total curvature inside the
// road, one lateral offset per track node, and the speed a given vehicle can carry along it.

#include <vector>

#include "platform/engine/math.h"

namespace bl::racekit {

class Track;

/// What a vehicle can do, in metres and seconds: the inputs of a speed profile.
struct VehiclePerformance {
    float maxSpeed = 45.f;     // m/s
    float lateralAccel = 9.f;  // m/s², what the tyres hold in a steady corner
    float brakeDecel = 9.f;    // m/s²
    float accel = 5.f;         // m/s², a mean over the speed range
    /// Measured full-throttle acceleration (m/s²) at speeds 0, accelStep, 2·accelStep …; when
    /// empty, `accel` at every speed. Beyond its end the last value holds.
    std::vector<float> accelCurve;
    float accelStep = 2.f;
    float accelAt(float speed) const;
};

/// Speeds (m/s) along a racing line, one per track node: the most the vehicle can carry there
/// and still make every corner ahead on its brakes.
class SpeedProfile {
public:
    SpeedProfile() = default;
    explicit SpeedProfile(std::vector<float> speeds, std::vector<float> distances, float length);
    int size() const { return static_cast<int>(speeds_.size()); }
    float speed(int node) const;
    /// Interpolated at a distance along the lap (wraps).
    float at(float distance) const;
    /// The lowest speed over a stretch of the lap ahead of a distance.
    float minAhead(float distance, float span) const;

private:
    std::vector<float> speeds_;
    std::vector<float> distances_;
    float length_ = 0.f;
};

/// Keeps a pointer to its track, which must outlive it (and every copy of it).
class RacingLine {
public:
    RacingLine() = default;
    /// Relaxes the line of the track, keeping margin metres from each road edge.
    RacingLine(const Track& track, float margin, int passes = 800);

    int size() const { return static_cast<int>(offsets_.size()); }
    float margin() const { return margin_; }
    /// Lateral offset from the centre line at a track node (+ right).
    float offset(int node) const;
    /// World position of the line at a track node.
    Vec3 point(int node) const;
    /// Signed curvature (1/m, + turning right) at a node.
    float curvature(int node) const;
    /// Length of the line from a node to the next.
    float segment(int node) const;
    /// Interpolated at a distance along the track's centre line (wraps).
    float offsetAt(float trackDistance) const;
    Vec3 pointAt(float trackDistance) const;
    float curvatureAt(float trackDistance) const;
    /// v = min(vmax, sqrt(a_lat / |k|)) with a backward pass for braking and a forward pass
    /// for acceleration. Compute once per track and vehicle.
    SpeedProfile speedProfile(const VehiclePerformance& performance) const;
    /// Seconds for one lap along the line at a profile's speeds (one made from this line).
    float lapSeconds(const SpeedProfile& profile) const;

private:
    const Track* track_ = nullptr;
    float margin_ = 0.f;
    std::vector<float> offsets_;
    std::vector<Vec3> points_;
    std::vector<float> curvature_;
    std::vector<float> segments_;
};

}  // namespace bl::racekit
