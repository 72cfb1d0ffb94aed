#pragma once
// The shape of the endless highway: a divided road along +z, the right carriageway (x > 0)
// with the player's direction, the left one (x < 0) carrying oncoming traffic in two way.
// Between the carriageways runs a painted median, wide enough for the widest bus and never
// driven by traffic: the run puts a vehicle back at x 0 after a hit, and there it lands clear
// of both inner lanes and can pick its moment to steer back in. It is no road to score on:
// at x 0 the side rays (two metres) reach no car in the inner lanes, so it gives no near misses.

#include <array>

namespace bl::highway {

inline constexpr int kLanesPerSide = 3;
/// Lanes of three metres: a car passing a neighbour centred in its lane has its side ray
/// (two metres from its middle) just reaching the neighbour, so near misses come often but
/// still need the player to hug the gap.
inline constexpr float kLaneWidth = 3.f;
/// Half the width of the median, from x 0 to the inner lanes' edge. The widest traffic
/// (2.2 m) centred in an inner lane keeps 0.25 m out of reach of the side rays of a vehicle
/// at x 0, and a 2.55 m coach there keeps a metre from it.
inline constexpr float kMedianHalfWidth = 1.85f;
/// Road surface half width. The barriers' inner faces stand at its edge, so that a vehicle
/// scraping them (the narrowest is 1.8 m) stays within the ten metres the run's recovery
/// check allows either side of the middle.
inline constexpr float kRoadHalfWidth = kMedianHalfWidth + kLanesPerSide * kLaneWidth;
inline constexpr float kBarrierThickness = 0.4f;
inline constexpr float kBarrierX = kRoadHalfWidth + 0.5f * kBarrierThickness;
inline constexpr float kBarrierHeight = 1.1f;
/// Length of one pooled road piece, in metres.
inline constexpr float kPieceLength = 40.f;

/// Lanes numbered 0 to 5 from left (x = -9.35) to right (x = 9.35); 0-2 are the left carriageway.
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
