#pragma once
// The race kit's own track model: a closed centre line through authored control points,
// sampled into nodes every metre and a half, and everything a race asks of it: where a racer
// is along the lap, how far it is off the centre line, the grid slots behind the start line and
// the distances of checkpoints, speed traps and time checkpoints. The traffic template's
// straight-road assumptions do not apply here.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/racekit/racing_line.h"

namespace bl::racekit {

struct TrackDescription {
    std::string name;
    std::vector<Vec3> controlPoints;     // closed loop, driven in list order; start line at point 0
    float width = 12.f;                  // road width (m)
    std::vector<float> banking;          // degrees per control point; empty = flat
    std::vector<float> checkpoints;      // distances along the lap (m), ascending, in (0, length)
    std::vector<float> speedTraps;       // distances along the lap (m)
    std::vector<float> timeCheckpoints;  // distances along the lap (m)
    bool night = false;
};

struct TrackPoint {
    Vec3 position{0.f};
    Vec3 forward{kForward};
    Vec3 right{kRight};
    Vec3 up{kUp};
    float width = 12.f;
    float distance = 0.f;
};

struct TrackPose {
    Vec3 position{0.f};
    Quat rotation = identityRotation();
};

class Track {
public:
    /// Samples a closed spline through the control points every ~1.5 m. Fewer than three
    /// distinct control points make no loop: the track is then a short straight and says so
    /// in the log, so a bad authoring mistake cannot crash a scene.
    explicit Track(const TrackDescription& d);
    ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    const TrackDescription& description() const { return description_; }
    float length() const { return length_; }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    const TrackPoint& node(int i) const;
    /// The centre line at a distance along the lap; wraps into [0, length).
    TrackPoint at(float distance) const;
    /// Brings a distance into [0, length).
    float wrap(float distance) const;
    /// The node at or just before a distance along the lap.
    int nodeAt(float distance) const;
    /// Metres along the lap of a world point, searched near hintNode (O(1) per step);
    /// updates hintNode. A point far from the hint falls back to a full search.
    float progressOf(Vec3 p, int& hintNode) const;
    /// Metres to the right (+) or left (-) of the centre line, measured at a node.
    float lateralOffset(Vec3 p, int node) const;
    /// Grid slot i (0 = pole) behind the start line, two staggered columns, raised 0.6 m (about
    /// a vehicle's ride height) so a vehicle spawned there settles onto its wheels.
    TrackPose gridSlot(int i) const;
    /// The line the computer drivers follow, built once in the constructor.
    const RacingLine& racingLine() const { return *racingLine_; }
    /// A line for another margin, worked out the first time it is asked for and kept: the
    /// drivers of one skill share it (each line is hundreds of passes round the lap, a stall at
    /// the start of a race when seven drivers each made their own).
    const RacingLine& racingLine(float margin) const;

private:
    int nearestNodeAround(Vec3 p, int centre, int radius) const;

    TrackDescription description_;
    std::vector<TrackPoint> nodes_;
    float length_ = 0.f;
    std::unique_ptr<RacingLine> racingLine_;
    mutable std::vector<std::unique_ptr<RacingLine>> otherLines_;
};

}  // namespace bl::racekit
