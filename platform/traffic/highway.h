#pragma once
// The shape of the endless highway: a divided road along +z, the right carriageway (x > 0)
// with the player's direction, the left one (x < 0) carrying oncoming traffic in two way.
// Between the carriageways runs a double line with nothing solid on it. The run puts a vehicle
// back at x 0, astride it: in the way of both inner lanes' traffic, so the player must steer
// off into a lane. A wide median there was a lane of its own where no traffic ever came, and
// holding the throttle alone down it scored better than driving.

#include <array>

namespace bl::highway {

inline constexpr int kLanesPerSide = 3;
/// Lanes of three metres: a car passing a neighbour centred in its lane has its side ray
/// (two metres from its middle) just reaching the neighbour, so near misses come often but
/// still need the player to hug the gap.
inline constexpr float kLaneWidth = 3.f;
/// Half the width of the double line: a bus (2.5 m) or a car (1.9 m) at x 0 reaches into
/// both inner lanes, whose traffic (about 2 m wide, centred 1.8 m out) comes within 0.8 m of
/// the middle.
inline constexpr float kMedianHalfWidth = 0.3f;
/// Road surface half width, and where the crash barriers stand.
inline constexpr float kRoadHalfWidth = kMedianHalfWidth + kLanesPerSide * kLaneWidth;
inline constexpr float kBarrierX = kRoadHalfWidth + 0.45f;
inline constexpr float kBarrierHeight = 1.1f;
inline constexpr float kBarrierThickness = 0.4f;
/// Length of one pooled road piece, in metres.
inline constexpr float kPieceLength = 40.f;

/// Lanes numbered 0 to 5 from left (x = -9) to right (x = 9); 0-2 are the left carriageway.
inline constexpr int kLaneCount = 2 * kLanesPerSide;
inline constexpr float laneCentre(int lane) {
    const int fromMiddle = lane < kLanesPerSide ? kLanesPerSide - 1 - lane : lane - kLanesPerSide;
    const float offset = kMedianHalfWidth + (static_cast<float>(fromMiddle) + 0.5f) * kLaneWidth;
    return lane < kLanesPerSide ? -offset : offset;
}
inline constexpr bool isLeftCarriageway(int lane) { return lane < kLanesPerSide; }
/// The neighbour of a lane on the same carriageway towards side (-1 left, +1 right), or -1
/// when that would leave the carriageway.
inline constexpr int neighbourLane(int lane, int side) {
    int next = lane + side;
    if (next < 0 || next >= kLaneCount) return -1;
    if (isLeftCarriageway(next) != isLeftCarriageway(lane)) return -1;
    return next;
}
/// The lane whose centre is nearest to x.
int laneAt(float x);

}  // namespace bl::highway
