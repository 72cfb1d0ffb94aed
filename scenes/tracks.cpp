// The circuit table. Each centre line was laid out as straights and arcs (radius, angle) and is
// stored as the control points of that layout, start line first; the spline through them
// rounds the joins. Banking leans the road into right-handers when positive.

#include "scenes/tracks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/scene_table.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/physics/colliders.h"
#include "platform/racekit/track_builder.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shapes.h"
#include "scenes/finish_markers.h"

namespace bl::scenes {

namespace {

using racekit::Track;
using racekit::TrackDescription;
using racekit::TrackPoint;

// Oval 1840 m
const Vec3 kOvalPoints[] = {
    {0.0f, 0.0f, 0.0f},      {0.0f, 0.0f, 40.0f},     {0.0f, 0.0f, 80.0f},     {0.0f, 0.0f, 120.0f},
    {4.0f, 0.0f, 151.5f},    {15.8f, 0.0f, 180.9f},   {34.7f, 0.0f, 206.4f},   {59.4f, 0.0f, 226.4f},
    {88.3f, 0.0f, 239.5f},   {119.5f, 0.0f, 244.9f},  {151.2f, 0.0f, 242.2f},  {181.1f, 0.0f, 231.7f},
    {207.4f, 0.0f, 214.0f},  {228.4f, 0.0f, 190.2f},  {242.8f, 0.0f, 161.9f},  {249.5f, 0.0f, 130.9f},
    {253.0f, 0.0f, 91.0f},   {256.5f, 0.0f, 51.2f},   {258.0f, 0.0f, 16.3f},   {256.5f, 0.0f, -18.5f},
    {253.1f, 0.0f, -56.9f},  {249.8f, 0.0f, -95.2f},  {246.4f, 0.0f, -133.6f}, {243.1f, 0.0f, -172.0f},
    {239.7f, 0.0f, -210.3f}, {236.4f, 0.0f, -248.7f}, {233.0f, 0.0f, -287.0f}, {229.6f, 0.0f, -325.4f},
    {226.3f, 0.0f, -363.8f}, {222.9f, 0.0f, -402.1f}, {219.6f, 0.0f, -440.5f}, {213.6f, 0.0f, -467.8f},
    {201.0f, 0.0f, -492.7f}, {182.5f, 0.0f, -513.6f}, {159.4f, 0.0f, -529.2f}, {133.0f, 0.0f, -538.4f},
    {105.2f, 0.0f, -540.8f}, {77.7f, 0.0f, -536.0f},  {52.3f, 0.0f, -524.5f},  {30.5f, 0.0f, -506.9f},
    {13.9f, 0.0f, -484.5f},  {3.5f, 0.0f, -458.6f},   {0.0f, 0.0f, -430.9f},   {0.0f, 0.0f, -391.7f},
    {0.0f, 0.0f, -352.5f},   {0.0f, 0.0f, -313.4f},   {0.0f, 0.0f, -274.2f},   {0.0f, 0.0f, -235.0f},
    {0.0f, 0.0f, -195.9f},   {0.0f, 0.0f, -156.7f},   {0.0f, 0.0f, -117.5f},   {0.0f, 0.0f, -78.3f},
    {0.0f, 0.0f, -39.2f}};
// One entry for each of the 53 control points, in the same order as kOvalPoints, so adding or
// removing a point means doing the same here. The values step down through 4.5 as the road leaves
// each end, so the road does not snap flat at the first point of the straight.
const float kOvalBanking[] = {0.0f, 0.0f, 0.0f, 0.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f,
                              9.0f, 4.5f, 0.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, 0.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f,
                              4.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// Hairpin 1261 m
const Vec3 kHairpinPoints[] = {
    {0.0f, 0.0f, 0.0f},      {0.0f, 0.0f, 37.5f},     {0.0f, 0.0f, 75.0f},     {0.0f, 0.0f, 112.5f},
    {0.0f, 0.0f, 150.0f},    {0.9f, 0.0f, 156.7f},    {3.5f, 0.0f, 163.0f},    {7.6f, 0.0f, 168.4f},
    {13.0f, 0.0f, 172.5f},   {19.3f, 0.0f, 175.1f},   {26.0f, 0.0f, 176.0f},   {32.7f, 0.0f, 175.1f},
    {39.0f, 0.0f, 172.5f},   {44.4f, 0.0f, 168.4f},   {48.5f, 0.0f, 163.0f},   {51.1f, 0.0f, 156.7f},
    {52.0f, 0.0f, 150.0f},   {52.0f, 0.0f, 100.0f},   {52.0f, 0.0f, 50.0f},    {53.7f, 0.0f, 37.1f},
    {58.7f, 0.0f, 25.0f},    {66.6f, 0.0f, 14.6f},    {77.0f, 0.0f, 6.7f},     {89.1f, 0.0f, 1.7f},
    {102.0f, 0.0f, 0.0f},    {112.4f, 0.0f, -1.4f},   {122.0f, 0.0f, -5.4f},   {130.3f, 0.0f, -11.7f},
    {136.6f, 0.0f, -20.0f},  {140.6f, 0.0f, -29.6f},  {142.0f, 0.0f, -40.0f},  {142.0f, 0.0f, -80.0f},
    {142.0f, 0.0f, -120.0f}, {142.0f, 0.0f, -160.0f}, {142.0f, 0.0f, -200.0f}, {139.3f, 0.0f, -220.7f},
    {131.3f, 0.0f, -240.0f}, {118.6f, 0.0f, -256.6f}, {102.0f, 0.0f, -269.3f}, {82.7f, 0.0f, -277.3f},
    {62.0f, 0.0f, -280.0f},  {53.9f, 0.0f, -280.9f},  {46.3f, 0.0f, -283.7f},  {39.5f, 0.0f, -288.2f},
    {32.7f, 0.0f, -292.7f},  {25.1f, 0.0f, -295.4f},  {17.0f, 0.0f, -296.4f},  {-22.9f, 0.0f, -296.4f},
    {-62.9f, 0.0f, -296.4f}, {-70.1f, 0.0f, -295.4f}, {-76.9f, 0.0f, -292.6f}, {-82.7f, 0.0f, -288.2f},
    {-87.1f, 0.0f, -282.4f}, {-89.9f, 0.0f, -275.6f}, {-90.9f, 0.0f, -268.4f}, {-89.9f, 0.0f, -261.1f},
    {-87.1f, 0.0f, -254.4f}, {-82.7f, 0.0f, -248.6f}, {-76.9f, 0.0f, -244.1f}, {-37.9f, 0.0f, -221.6f},
    {1.1f, 0.0f, -199.1f},   {9.0f, 0.0f, -193.1f},   {15.2f, 0.0f, -185.3f},  {19.3f, 0.0f, -176.3f},
    {21.0f, 0.0f, -166.5f},  {20.3f, 0.0f, -156.6f},  {17.1f, 0.0f, -147.1f},  {11.7f, 0.0f, -138.8f},
    {5.3f, 0.0f, -129.1f},   {1.3f, 0.0f, -118.2f},   {0.0f, 0.0f, -106.6f},   {0.0f, 0.0f, -71.1f},
    {0.0f, 0.0f, -35.5f}};
// Matches kHairpinPoints entry for entry, 73 of each. Just the two hairpins lean, both
// right-handers, with a 2.0 easing the road flat after each; the S, the chicane and the sweeper
// are left level.
const float kHairpinBanking[] = {
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 2.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f,
    4.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// Hills 1380 m
const Vec3 kHillsPoints[] = {
    {0.0f, 0.0f, 0.0f},        {0.0f, 3.0f, 37.5f},       {0.0f, 5.4f, 75.0f},       {0.0f, 7.1f, 112.5f},
    {0.0f, 8.1f, 150.0f},      {2.7f, 8.4f, 171.8f},      {10.5f, 8.4f, 192.3f},     {23.1f, 8.3f, 210.2f},
    {39.7f, 8.0f, 224.6f},     {59.2f, 7.6f, 234.6f},     {82.7f, 7.1f, 246.1f},     {103.0f, 6.4f, 262.5f},
    {119.4f, 5.8f, 282.9f},    {130.9f, 5.1f, 306.3f},    {137.7f, 4.8f, 319.6f},    {147.6f, 4.5f, 330.8f},
    {159.9f, 4.2f, 339.2f},    {174.0f, 4.0f, 344.3f},    {188.8f, 3.7f, 345.8f},    {203.6f, 3.5f, 343.5f},
    {217.3f, 3.4f, 337.7f},    {257.7f, 3.0f, 314.4f},    {298.1f, 2.7f, 291.1f},    {307.4f, 2.6f, 284.0f},
    {314.5f, 2.4f, 274.6f},    {319.0f, 2.3f, 263.8f},    {320.6f, 2.1f, 252.1f},    {319.0f, 1.9f, 240.5f},
    {314.5f, 1.7f, 229.6f},    {307.4f, 1.4f, 220.3f},    {298.1f, 1.1f, 213.2f},    {283.6f, 0.6f, 202.0f},
    {272.4f, -0.1f, 187.6f},   {265.4f, -0.9f, 170.7f},   {263.1f, -1.8f, 152.6f},   {263.1f, -4.0f, 115.1f},
    {263.1f, -6.7f, 77.6f},    {263.1f, -9.7f, 40.1f},    {263.1f, -12.8f, 2.6f},    {259.7f, -14.9f, -23.3f},
    {249.7f, -16.9f, -47.4f},  {233.8f, -18.8f, -68.2f},  {213.1f, -20.3f, -84.1f},  {188.9f, -21.6f, -94.0f},
    {163.1f, -22.4f, -97.4f},  {148.5f, -22.7f, -99.2f},  {134.9f, -22.9f, -104.5f}, {122.9f, -22.9f, -112.9f},
    {113.3f, -22.7f, -123.9f}, {106.7f, -22.4f, -136.9f}, {100.3f, -22.0f, -149.3f}, {91.0f, -21.4f, -159.7f},
    {79.4f, -20.7f, -167.4f},  {66.3f, -20.0f, -172.0f},  {52.4f, -19.0f, -173.1f},  {38.7f, -18.0f, -170.6f},
    {26.0f, -16.9f, -164.9f},  {15.2f, -15.7f, -156.1f},  {6.9f, -14.5f, -144.9f},   {1.8f, -13.1f, -131.9f},
    {0.0f, -11.8f, -118.1f},   {0.0f, -7.7f, -78.7f},     {0.0f, -3.7f, -39.4f}};
// Matches kHillsPoints entry for entry, 63 of each. The two runs of -5 are the left-handers. Where
// a right-hander runs straight into a left-hander, the single 2.5 between them is the only easing
// before the lean changes sides.
const float kHillsBanking[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f,  5.0f,  5.0f,  5.0f,  2.5f,  0.0f,  0.0f, 0.0f,
                               0.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f,  5.0f,  2.5f,  0.0f,  0.0f,  5.0f,  5.0f, 5.0f,
                               5.0f, 5.0f, 5.0f, 5.0f, 2.5f, -5.0f, -5.0f, -5.0f, -2.5f, 0.0f,  0.0f,  0.0f, 0.0f,
                               5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 2.5f,  -5.0f, -5.0f, -5.0f, -5.0f, -2.5f, 5.0f, 5.0f,
                               5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f,  5.0f,  5.0f,  2.5f,  0.0f,  0.0f};

// ---- the circuit table ----
// A circuit is one row: add a row here (and its race scenes' rows in core/scene_table.h) and
// the build list, the garage's level page and the tests pick it up.

using racekit::RaceType;
namespace st = scene_table;

// Distances along the forward lap, in rising order: here the quarters of 1840 m. They are written
// for the forward direction only, since describe() works out the reverse ones.
const float kOvalCheckpoints[] = {460.f, 920.f, 1380.f};
// The second trap lies about 40 m before the line, at the end of the long straight. On the reverse
// lap it therefore comes first, at about 40 m, and the 1040 one follows at about 800.
const float kOvalSpeedTraps[] = {1040.f, 1800.f};
// Roughly the thirds of the lap, kept apart from the quarter checkpoints above because the two
// lists go to separate fields of the description.
const float kOvalTimeCheckpoints[] = {610.f, 1230.f};
// Where along the lap, how long, and which side (-1 left, 1 right). A negative distance lies
// before the line. These are not mirrored for a reverse race: buildTrackWorld uses the same
// numbers on the reversed track, so the long stand is before the line on the driver's left in both
// directions.
const Stand kOvalStands[] = {{-40.f, 60.f, -1.f}, {40.f, 40.f, 1.f}};
// The second column numbers the races from 1 to 15 across the three circuits' tables with no
// number used twice, so check all three tables before giving a number to a new race. The first
// flag is true in exactly the rows whose scene is a reverse one.
const CircuitRace kOvalRaces[] = {
    {st::kOvalReverseTimeTrial, 1, RaceType::TimeTrial, true, false, 2, 3},
    {st::kOvalCircuit, 3, RaceType::Circuit, false, false, 3, 5},
    {st::kOvalSpeedTrap, 6, RaceType::SpeedTrap, false, true, 2, 3},
    {st::kOvalReverseCircuit, 10, RaceType::Circuit, true, true, 4, 5},
    {st::kOvalDrift, 13, RaceType::Drift, false, true, 2, 3},
};

// Quarters of a lap of 1260 m, a metre under the layout's nominal length. Moving control points
// changes the length, and these distances do not follow by themselves.
const float kHairpinCheckpoints[] = {315.f, 630.f, 945.f};
const float kHairpinSpeedTraps[] = {620.f, 1240.f};
const float kHairpinTimeCheckpoints[] = {420.f, 840.f};
const Stand kHairpinStands[] = {{-40.f, 60.f, -1.f}, {40.f, 40.f, 1.f}};
const CircuitRace kHairpinRaces[] = {
    {st::kHairpinKnockout, 4, RaceType::LapKnockout, false, false, 3, 3},
    {st::kHairpinElimination, 8, RaceType::Elimination, false, true, 5, 4},
    {st::kHairpinDrift, 9, RaceType::Drift, false, false, 2, 3},
    {st::kHairpinReverseSpeedTrap, 11, RaceType::SpeedTrap, true, false, 3, 3},
    {st::kHairpinReverseCircuit, 14, RaceType::Circuit, true, true, 3, 5},
};

const float kHillsCheckpoints[] = {345.f, 690.f, 1035.f};
// On the reverse lap these become about 840 and 520, which mirrored() puts back in order as 520
// and 840.
const float kHillsSpeedTraps[] = {540.f, 860.f};
const float kHillsTimeCheckpoints[] = {460.f, 920.f};
const Stand kHillsStands[] = {{-40.f, 60.f, -1.f}, {40.f, 40.f, 1.f}};
const CircuitRace kHillsRaces[] = {
    {st::kHillsCircuit, 2, RaceType::Circuit, false, false, 3, 5},
    {st::kHillsTimeTrial, 5, RaceType::TimeTrial, false, false, 2, 3},
    {st::kHillsCheckpoints, 7, RaceType::Checkpoints, false, true, 2, 3},
    {st::kHillsReverseKnockout, 12, RaceType::LapKnockout, true, true, 3, 3},
    {st::kHillsReverseElimination, 15, RaceType::Elimination, true, false, 4, 4},
};

// The order of the rows is the order of the Circuit values: indexOf() turns a Circuit into a row
// number, and describe() turns a row's place back into a Circuit. Moving a row without the enum
// would hand out the wrong track.
const CircuitRow kCircuits[] = {
    // Two long straights, banked ends, a kink on the back straight: flat out most of the lap.
    {"Oval", kOvalPoints, kOvalBanking, 14.f, kOvalCheckpoints, kOvalSpeedTraps, kOvalTimeCheckpoints, kOvalStands, 1,
     kOvalRaces},
    // Two hairpins, an S, a chicane and a sweeper: brakes and traction.
    {"Hairpin", kHairpinPoints, kHairpinBanking, 12.f, kHairpinCheckpoints, kHairpinSpeedTraps, kHairpinTimeCheckpoints,
     kHairpinStands, 2, kHairpinRaces},
    // Up a long climb, over a crest into a downhill sweep and back up to the line.
    {"Hills", kHillsPoints, kHillsBanking, 12.f, kHillsCheckpoints, kHillsSpeedTraps, kHillsTimeCheckpoints,
     kHillsStands, 3, kHillsRaces},
};

// Keeps any Circuit inside the table, so the lookups and both caches below can index without
// checks of their own. With three rows, a value of 7 gives row 2 and -1 gives row 0.
int indexOf(Circuit c) { return std::clamp(static_cast<int>(c), 0, static_cast<int>(std::size(kCircuits)) - 1); }

/// Distances along the lap measured the other way round: d becomes length - d, in order.
std::vector<float> mirrored(std::span<const float> distances, float length) {
    // Subtracting turns rising distances into falling ones, hence the sort: with a length of 1380,
    // {460, 920} becomes {920, 460} and then {460, 920} again, while {540, 860} becomes {520,
    // 840}.
    std::vector<float> out;
    for (float d : distances) out.push_back(length - d);
    std::sort(out.begin(), out.end());
    return out;
}

// Copies a row into the form the track builder takes and, for a reverse lap, turns the copy round.
// The row must be an element of kCircuits itself, not a copy, because its address is used to find
// which circuit it is.
TrackDescription describe(const CircuitRow& row, bool reverse) {
    TrackDescription d;
    d.name = row.name;
    d.width = row.width;
    d.controlPoints.assign(row.points.begin(), row.points.end());
    d.banking.assign(row.banking.begin(), row.banking.end());
    d.checkpoints.assign(row.checkpoints.begin(), row.checkpoints.end());
    d.speedTraps.assign(row.speedTraps.begin(), row.speedTraps.end());
    d.timeCheckpoints.assign(row.timeCheckpoints.begin(), row.timeCheckpoints.end());
    // Leaving here for the forward lap also ends the recursion: the reverse path below asks
    // circuitTrack() for the forward track, which comes back into this function with reverse
    // false.
    if (!reverse) return d;
    // The same start line, the points taken the other way round; a right-hander is then a
    // left-hander, so the banking leans the other way.
    std::reverse(d.controlPoints.begin() + 1, d.controlPoints.end());
    // The first entry belongs to the start line and stays put, just as with the points: P0 P1 P2
    // P3 becomes P0 P3 P2 P1. A list of another length does not pair with the points, so its order
    // is left alone.
    if (d.banking.size() == d.controlPoints.size()) std::reverse(d.banking.begin() + 1, d.banking.end());
    for (float& b : d.banking) b = -b;
    d.name += " Reverse";
    // The lap's length is the forward one (the spline is the same loop); the distances along it
    // are measured from the line the other way.
    const float length = circuitTrack(static_cast<Circuit>(&row - kCircuits), false).length();
    // All three lists are measured against the same forward length, so a marker stays at the same
    // spot on the ground whichever way the lap is driven.
    d.checkpoints = mirrored(d.checkpoints, length);
    d.speedTraps = mirrored(d.speedTraps, length);
    d.timeCheckpoints = mirrored(d.timeCheckpoints, length);
    return d;
}

// ---- scenery ----

// Scenery is scattered by its own little generator so laying out a track never moves the
// game's seeded random choices.
struct Scatter {
    // The whole state of the sequence: equal starting values give equal scenery. Unsigned
    // arithmetic wraps, and the generator relies on that.
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // Drops the low eight bits, the least random ones in a generator of this kind. The 24 bits
        // left fit a float exactly, so the result runs from 0 up to but not including 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    // Uses up exactly one number of the sequence a call, so adding or removing a call shifts
    // everything scattered after it.
    float range(float a, float b) { return a + (b - a) * next(); }
};

MaterialRef shared(const char* name, Rgba color) { return MaterialLibrary::shared(name, color); }

MaterialRef glowing(const char* name, Rgba color, Rgba emission) {
    MaterialRef m = MaterialLibrary::shared(name, color);
    m->setEmissionColor(emission);
    return m;
}

/// A cone of radius 0.5 and height 1 standing on the origin, for the trees.
MeshRef cone() {
    // Built on the first call and shared by the crowns of all trees, which differ only in their
    // scale and material. There is no base, since a crown is seen from the side.
    static const MeshRef mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Cone";
        constexpr int sides = 7;
        const Vec3 tip(0.f, 1.f, 0.f);
        for (int i = 0; i < sides; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / sides;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / sides;
            const Vec3 p0(0.5f * std::sin(a0), 0.f, 0.5f * std::cos(a0));
            const Vec3 p1(0.5f * std::sin(a1), 0.f, 0.5f * std::cos(a1));
            // Seen from outside: p0, tip, p1 winds clockwise.
            const Vec3 n = glm::normalize(glm::cross(tip - p0, p1 - p0));
            // The three corners are added afresh for each side rather than shared with its
            // neighbours, 21 vertices for 7 sides, so each side has its own normal and reads as a
            // flat facet.
            const auto base = static_cast<std::uint32_t>(m->vertices.size());
            for (const Vec3& v : {p0, tip, p1}) {
                m->vertices.push_back(v);
                m->normals.push_back(n);
                m->uvs.push_back(Vec2(0.f));
            }
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
        }
        m->recalculateBounds();
        return MeshRef(m);
    }();
    return mesh;
}

/// An object standing on the track's ground beside a node, turned to face along the lap.
GameObject& besideTrack(Scene& scene, GameObject& parent, const char* name, const TrackPoint& p, float offset,
                        float height = 0.f) {
    // In the object's own space z runs along the lap and x across it, positive to the right. The
    // builders below place their parts by that rule, multiplying x by side to mirror them.
    GameObject& o = scene.createObject(name, &parent);
    Vec3 flatForward(p.forward.x, 0.f, p.forward.z);
    // Dropping the y of the forward direction keeps posts and stands upright on a climb or a
    // banked road. A direction that is nearly vertical leaves nothing to normalise, so a fixed one
    // stands in.
    flatForward = glm::length(flatForward) > 1e-4f ? glm::normalize(flatForward) : kForward;
    // On a banked road the right vector slopes, so the object also moves up or down with the
    // road's edge; height is then added straight up.
    const Vec3 at = p.position + p.right * offset;
    o.transform().setPositionAndRotation({at.x, at.y + height, at.z}, lookRotation(flatForward, kUp));
    return o;
}

/// Distance from a point to the nearest centre-line node, in the ground plane.
float clearance(const Track& track, Vec3 p) {
    // Squared distances are compared and one root is taken at the end. Only every second node is
    // looked at, so the answer can come out slightly large, which is why callers leave a metre of
    // slack.
    float best = 1e9f;
    for (int i = 0; i < track.nodeCount(); i += 2) {
        const Vec3 d = track.node(i).position - p;
        best = std::min(best, d.x * d.x + d.z * d.z);
    }
    return std::sqrt(best);
}

// The materials one world's scenery is built with, fetched once by palette() and passed to each
// builder.
struct Palette {
    MaterialRef post, lampHead, pool, standSeatA, standSeatB, standFrame, roof, trunk, leaves, leavesDark, board[4],
        gantry, startRed, terrain, tyre;
};

Palette palette(bool night) {
    Palette p;
    p.post = shared("Circuit Post", rgba(0.42f, 0.44f, 0.47f));
    p.lampHead = night ? glowing("Circuit Lamp Lit", rgba(1.f, 0.95f, 0.8f), rgba(2.2f, 2.f, 1.6f))
                       : shared("Circuit Lamp", rgba(0.85f, 0.85f, 0.8f));
    // Fetched by day as well, though buildLamps() lays the pools only at night.
    p.pool = glowing("Circuit Lamp Pool", rgba(1.f, 0.9f, 0.6f, 0.3f), rgba(0.95f, 0.8f, 0.5f));
    p.standSeatA = shared("Circuit Stand Seats", rgba(0.16f, 0.36f, 0.75f));
    p.standSeatB = shared("Circuit Stand Seats Alt", rgba(0.88f, 0.88f, 0.9f));
    p.standFrame = shared("Circuit Stand Frame", rgba(0.55f, 0.56f, 0.6f));
    p.roof = night ? glowing("Circuit Roof Lit", rgba(0.9f, 0.9f, 0.92f), rgba(0.35f, 0.35f, 0.3f))
                   : shared("Circuit Roof", rgba(0.9f, 0.9f, 0.92f));
    p.trunk = shared("Circuit Tree Trunk", rgba(0.36f, 0.24f, 0.14f));
    p.leaves = shared("Circuit Tree", rgba(0.15f, 0.4f, 0.16f));
    p.leavesDark = shared("Circuit Tree Dark", rgba(0.1f, 0.3f, 0.14f));
    const Rgba boards[4] = {rgba(0.95f, 0.75f, 0.1f), rgba(0.85f, 0.15f, 0.12f), rgba(0.15f, 0.5f, 0.85f),
                            rgba(0.95f, 0.95f, 0.95f)};
    const char* boardNames[4] = {"Circuit Board Yellow", "Circuit Board Red", "Circuit Board Blue",
                                 "Circuit Board White"};
    for (int i = 0; i < 4; ++i)
        p.board[i] = night ? glowing(boardNames[i], boards[i], boards[i] * 0.45f) : shared(boardNames[i], boards[i]);
    p.gantry = shared("Circuit Gantry", rgba(0.12f, 0.12f, 0.14f));
    p.startRed = glowing("Circuit Start Lamp", rgba(1.f, 0.15f, 0.1f), rgba(1.5f, 0.1f, 0.05f));
    p.terrain = shared("Circuit Terrain", rgba(0.2f, 0.38f, 0.17f));
    p.tyre = shared("Circuit Tyre Wall", rgba(0.08f, 0.08f, 0.09f));
    return p;
}

// These two widths feed both the road's edges in buildTrackWorld() and barrierOffset(), so the
// scenery moves with the barrier when either is changed.
constexpr float kKerbWidth = 1.2f;
constexpr float kVerge = 9.f;

// Measured from the centre line: 7 + 1.2 + 9 = 17.2 m on the 14 m wide Oval, 16.2 m on the two 12
// m circuits.
float barrierOffset(const Track& track) { return 0.5f * track.description().width + kKerbWidth + kVerge; }

void buildTerrain(Scene& scene, GameObject& root, const Track& track, const Palette& look) {
    // A grid of ground under and around the circuit: just under the track's lowest edge near the
    // road, easing towards the heights of the track further out so hills roll into the distance.
    Vec3 lo(1e9f);
    // The box starts inside out, so the first node sets both corners.
    Vec3 hi(-1e9f);
    for (int i = 0; i < track.nodeCount(); ++i) {
        lo = glm::min(lo, track.node(i).position);
        hi = glm::max(hi, track.node(i).position);
    }
    constexpr float margin = 260.f;
    constexpr float cell = 10.f;
    // Counts vertices, not cells, hence the one added. A track 258 m across gives 778 / 10, cut to
    // 77, plus 1 = 78 vertices spanning 770 m; the far side can fall short of the margin by less
    // than one cell.
    const int nx = static_cast<int>((hi.x - lo.x + 2.f * margin) / cell) + 1;
    const int nz = static_cast<int>((hi.z - lo.z + 2.f * margin) / cell) + 1;
    const float reach = barrierOffset(track);
    std::vector<Vec3> samples;
    std::vector<float> lowest;
    // Every fourth node is enough for the ground and keeps the work down, since each grid vertex
    // below is compared with all the samples.
    for (int i = 0; i < track.nodeCount(); i += 4) {
        const TrackPoint& p = track.node(i);
        samples.push_back(p.position);
        const float a = (p.position + p.right * reach).y;
        const float b = (p.position - p.right * reach).y;
        // On a banked road one edge lies below the centre, so the lowest of the centre and both
        // barrier lines is taken. The further 0.35 m keeps the ground from showing through the
        // road.
        lowest.push_back(std::min({a, b, p.position.y}) - 0.35f);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Circuit Terrain";
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const float px = lo.x - margin + cell * static_cast<float>(x);
            const float pz = lo.z - margin + cell * static_cast<float>(z);
            float near = 1e18f;
            float nearLow = 0.f;
            float sum = 0.f;
            float weight = 0.f;
            for (std::size_t k = 0; k < samples.size(); ++k) {
                const float dx = samples[k].x - px;
                const float dz = samples[k].z - pz;
                const float d2 = dx * dx + dz * dz;
                if (d2 < near) {
                    near = d2;
                    nearLow = lowest[k];
                }
                // The weight falls with about the fourth power of distance: a sample 10 m away
                // counts a quarter as much as one right here. The 100 also prevents a division by
                // zero when a vertex lies on a sample.
                const float w = 1.f / ((d2 + 100.f) * (d2 + 100.f));
                sum += w * lowest[k];
                weight += w;
            }
            const float d = std::sqrt(near);
            const float far = weight > 0.f ? sum / weight : nearLow;
            // On the Oval, with a reach of 17.2 m, the ground keeps the nearest road's height out
            // to 29.2 m, is half way to the averaged height at 59.2 m and follows it fully from
            // 89.2 m.
            const float blend = std::clamp((d - reach - 12.f) / 60.f, 0.f, 1.f);
            // The averaged height may rise at most 40 m above the nearest road's, so a high part
            // of the circuit cannot raise a wall beside a low one.
            mesh->vertices.push_back({px, glm::mix(nearLow, std::min(far, nearLow + 40.f), blend), pz});
            mesh->uvs.push_back(Vec2(0.f));
        }
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            // Vertices were stored row by row in x, so b is the neighbour along x, c the one along
            // z and d the opposite corner. The loops stop one short of each edge for this reason.
            const auto a = static_cast<std::uint32_t>(z * nx + x);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(nx);
            const auto d = c + 1;
            // Facing up: (a, c, b) goes +z then +x, which is clockwise seen from above.
            mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
        }
    mesh->normals.assign(mesh->vertices.size(), Vec3(0.f));
    for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const Vec3& a = mesh->vertices[mesh->indices[t]];
        const Vec3& b = mesh->vertices[mesh->indices[t + 1]];
        const Vec3& c = mesh->vertices[mesh->indices[t + 2]];
        // Left unnormalised on purpose of the sum: its length is twice the triangle's area, so
        // larger triangles count for more in the normals of the vertices they share.
        const Vec3 n = glm::cross(b - a, c - a);
        for (std::size_t k = 0; k < 3; ++k) mesh->normals[mesh->indices[t + k]] += n;
    }
    // A vertex whose triangles cancel out or have no area would give a division by zero, so it
    // points straight up instead.
    for (Vec3& n : mesh->normals) n = glm::length(n) > 1e-8f ? glm::normalize(n) : kUp;
    mesh->recalculateBounds();
    GameObject& ground = scene.createObject("Terrain", &root);
    auto* r = ground.addComponent<MeshRenderer>(mesh, look.terrain);
    r->castShadows = false;
    // The collider gets the very vertices and triangles that are drawn, so what a car rests on off
    // the road is the ground the player sees.
    ground.addComponent<MeshCollider>(mesh->vertices, mesh->indices);
}

void buildLamps(Scene& scene, GameObject& root, const Track& track, const Palette& look, bool night) {
    // Posts outside the barrier with an arm over the verge; by night each throws a pool of
    // light on the road (the nearest few also light the cars).
    const float out = barrierOffset(track) + 1.2f;
    const float spacing = 55.f;
    // Rounded down, so the spacing stays 55 m and the remainder falls before the line: on 1840 m
    // there are 33 posts, the last at 1780 m.
    const int count = static_cast<int>(track.length() / spacing);
    for (int i = 0; i < count; ++i) {
        const float d = spacing * static_cast<float>(i) + 20.f;
        const TrackPoint p = track.at(d);
        const float side = i % 2 == 0 ? 1.f : -1.f;
        const Vec3 base = p.position + p.right * (side * out);
        // A post's own stretch of road is about out away. Anything clearly nearer means another
        // part of the lap passes close by, where the post could stand on the road.
        if (clearance(track, base) < out - 1.f) continue;  // the inside of a tight corner
        GameObject& lamp = besideTrack(scene, root, "Lamp", p, side * out);
        // The arm reaches out over the road's edge.
        const float reach = out - 0.5f * track.description().width + 1.f;
        shapes::box(lamp, "Post", {0.f, 5.f, 0.f}, {0.3f, 10.f, 0.3f}, look.post);
        // A box is placed by its centre, so the arm sits half its reach from the post. The minus
        // sign turns it back towards the road whichever side the post is on.
        shapes::box(lamp, "Arm", {-side * 0.5f * reach, 10.f, 0.f}, {reach, 0.22f, 0.3f}, look.post);
        shapes::box(lamp, "Head", {-side * (reach - 0.6f), 9.8f, 0.f}, {1.4f, 0.25f, 0.6f}, look.lampHead);
        if (night) {
            GameObject& bulb = scene.createObject("Light", &lamp);
            bulb.transform().setLocalPosition({-side * (reach - 0.6f), 9.2f, 0.f});
            auto* light = bulb.addComponent<Light>(LightType::Point, rgba(1.f, 0.88f, 0.65f), 2.6f);
            light->range = 30.f;
            // Since reach is out less half the road plus 1, this comes to half the road less 2: 5
            // m from the centre line on the Oval, 4 m on the narrower circuits.
            const float onRoad = side * (out - reach - 1.f);
            // A glowing disc lying on the (possibly banked) road under the lamp.
            GameObject& pool = scene.createObject("LampPool", &root);
            // Takes the road's own forward and up, unlike the upright lamp, so the disc lies flat
            // on a banked road. The 4 cm lift keeps the two surfaces from flickering through each
            // other.
            pool.transform().setPositionAndRotation(p.position + p.right * onRoad + p.up * 0.04f,
                                                    lookRotation(p.forward, p.up));
            auto* r = pool.addComponent<MeshRenderer>(meshes::cylinder(), look.pool);
            r->castShadows = false;
            pool.transform().setLocalScale({13.f, 0.01f, 13.f});
        }
    }
}

void buildStand(Scene& scene, GameObject& root, const Track& track, const Palette& look, float at, float length,
                float side) {
    // Tiers rising away from the track, a roof on posts above them.
    const TrackPoint p = track.at(at);
    // The stand's origin is 4 m beyond the barrier, and the side factor in each x below makes the
    // tiers grow away from the track on either side.
    const float out = side * (barrierOffset(track) + 4.f);
    GameObject& stand = besideTrack(scene, root, "Stand", p, out);
    constexpr int tiers = 6;
    for (int t = 0; t < tiers; ++t) {
        // The stride equals a tier's depth of 1.4, so the steps meet without gaps. They run from x
        // = 1 and 0.9 m high to x = 8 and 5.4 m high, each a solid block down to the ground.
        const float x = side * (1.f + 1.4f * static_cast<float>(t));
        const float h = 0.9f * static_cast<float>(t + 1);
        shapes::box(stand, "Tier", {x, 0.5f * h, 0.f}, {1.4f, h, length},
                    t % 2 == 0 ? look.standSeatA : look.standSeatB);
    }
    const float back = side * (1.f + 1.4f * tiers);
    shapes::box(stand, "Back", {back, 3.5f, 0.f}, {0.3f, 7.f, length}, look.standFrame);
    // The tilt changes sign with the side, so stands on the left and right slope the same way as
    // seen from the track.
    shapes::box(stand, "Roof", {side * 5.f, 8.5f, 0.f}, {10.f, 0.3f, length + 2.f}, look.roof, {0.f, 0.f, side * -6.f});
    // Five posts spread over 96 % of the length: for a 60 m stand they are at -28.8, -14.4, 0,
    // 14.4 and 28.8, just inside its ends.
    for (int k = -2; k <= 2; ++k)
        shapes::box(stand, "RoofPost", {back, 4.5f, static_cast<float>(k) * length * 0.24f}, {0.3f, 8.f, 0.3f},
                    look.standFrame);
}

void buildBoards(Scene& scene, GameObject& root, const Track& track, const Palette& look) {
    // Advertising boards just behind the barrier on the straights: near things streaming past
    // are what make speed read.
    const float out = barrierOffset(track) + 0.8f;
    int colour = 0;
    for (float d = 10.f; d < track.length(); d += 14.f) {
        const TrackPoint p = track.at(d);
        const int node = track.nodeAt(d);
        // Skips places where the racing line bends tighter than a 300 m radius, in either
        // direction.
        if (std::abs(track.racingLine().curvature(node)) > 1.f / 300.f) continue;
        for (float side : {-1.f, 1.f}) {
            if (clearance(track, p.position + p.right * (side * out)) < out - 1.f) continue;
            GameObject& board = besideTrack(scene, root, "Board", p, side * out);
            // Panels 9 m long every 14 m leave 5 m gaps. The colour moves on only when a board is
            // placed, so a skipped one does not break the run of four.
            shapes::box(board, "Panel", {0.f, 1.4f, 0.f}, {0.15f, 1.6f, 9.f}, look.board[colour % 4]);
            ++colour;
        }
    }
}

void buildTyreWalls(Scene& scene, GameObject& root, const Track& track, const Palette& look) {
    // Stacks of tyres on the outside of the slow corners, where a car would run wide.
    const float out = barrierOffset(track) - 0.8f;
    // The lap is walked in 3 m steps, and each step on a slow corner gets a stack of its own, so a
    // row of them follows the bend.
    for (float d = 0.f; d < track.length(); d += 3.f) {
        const int node = track.nodeAt(d);
        const float k = track.racingLine().curvature(node);
        // Only bends of the racing line tighter than a 45 m radius count as slow. The sign of the
        // curvature is kept for choosing the side below.
        if (std::abs(k) < 1.f / 45.f) continue;
        const TrackPoint p = track.at(d);
        const float side = k > 0.f ? -1.f : 1.f;  // outside of a right-hander is on the left
        GameObject& stack = besideTrack(scene, root, "Tyres", p, side * out);
        shapes::cylinder(stack, "Stack", {0.f, 0.5f, 0.f}, {1.1f, 1.f, 1.1f}, look.tyre);
    }
}

void buildGantry(Scene& scene, GameObject& root, const Track& track, const Palette& look) {
    const TrackPoint p = track.at(0.f);
    // The posts stand 2 m outside the road's edge: 9 m from the centre line on the Oval, 8 m on
    // the others.
    const float half = 0.5f * track.description().width + 2.f;
    GameObject& gantry = besideTrack(scene, root, "StartGantry", p, 0.f);
    // The beam clears the highest chase camera (a double-decker's, near 10 m): lower, a bus on
    // the grid under it saw the race's count-down through the beam.
    shapes::box(gantry, "PostLeft", {-half, 6.f, 0.f}, {0.5f, 12.f, 0.5f}, look.gantry);
    shapes::box(gantry, "PostRight", {half, 6.f, 0.f}, {0.5f, 12.f, 0.5f}, look.gantry);
    shapes::box(gantry, "Beam", {0.f, 11.6f, 0.f}, {2.f * half + 0.5f, 1.2f, 0.6f}, look.gantry);
    // The beam's face is at -0.3, so the banner stands out by about 4 cm on the side that cars
    // approach from, and is not lost inside the beam.
    shapes::box(gantry, "Banner", {0.f, 11.6f, -0.32f}, {2.f * half - 1.f, 0.8f, 0.05f}, look.board[3]);
    for (int i = 0; i < 5; ++i)
        shapes::box(gantry, "StartLamp", {-2.4f + 1.2f * static_cast<float>(i), 10.7f, -0.2f}, {0.5f, 0.5f, 0.3f},
                    look.startRed);
}

void buildTrees(Scene& scene, GameObject& root, const Track& track, const Palette& look, int seed) {
    Vec3 lo(1e9f);
    Vec3 hi(-1e9f);
    for (int i = 0; i < track.nodeCount(); ++i) {
        lo = glm::min(lo, track.node(i).position);
        hi = glm::max(hi, track.node(i).position);
    }
    // The multiplication wraps and spreads the small neighbouring seeds of the table far apart, so
    // each circuit gets a different wood and the same one on each run.
    Scatter scatter{static_cast<std::uint32_t>(seed) * 2654435761u + 7u};
    const float keepOff = barrierOffset(track) + 7.f;
    int placed = 0;
    // The limit on tries ends the loop even where most spots are refused; a circuit may then have
    // fewer than 260 trees.
    for (int tries = 0; tries < 1400 && placed < 260; ++tries) {
        const float x = scatter.range(lo.x - 160.f, hi.x + 160.f);
        const float z = scatter.range(lo.z - 160.f, hi.z + 160.f);
        const float size = scatter.range(0.8f, 1.5f);
        // All four numbers are drawn before the spot is judged, so a refused try uses up as many
        // as a planted one, and changing keepOff does not shift the spots tried after it.
        const bool dark = scatter.next() < 0.5f;
        float nearest = 1e9f;
        float y = 0.f;
        for (int i = 0; i < track.nodeCount(); i += 2) {
            const Vec3 d = track.node(i).position - Vec3(x, 0.f, z);
            const float d2 = d.x * d.x + d.z * d.z;
            if (d2 < nearest) {
                nearest = d2;
                // The height is that of the nearest node, not of the terrain mesh, so it is only
                // close to the ground there; the tree is sunk below to cover the difference.
                y = track.node(i).position.y;
            }
        }
        if (std::sqrt(nearest) < keepOff) continue;
        GameObject& tree = scene.createObject("Tree", &root);
        // Trees stand a little into the ground so uneven terrain shows no gap under them.
        tree.transform().setPosition({x, y - 1.5f, z});
        shapes::cylinder(tree, "Trunk", {0.f, 2.f, 0.f}, {0.6f * size, 4.f, 0.6f * size}, look.trunk);
        // At size 1 the crown spans 3 to 10 m and the top cone 7 to 12 m, so they overlap, and the
        // 4 m trunk ends hidden inside the crown.
        shapes::part(tree, "Crown", cone(), {0.f, 3.f, 0.f}, {5.f * size, 7.f * size, 5.f * size},
                     dark ? look.leavesDark : look.leaves);
        shapes::part(tree, "Top", cone(), {0.f, 3.f + 4.f * size, 0.f}, {3.6f * size, 5.f * size, 3.6f * size},
                     dark ? look.leavesDark : look.leaves);
        ++placed;
    }
}

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const CircuitRow> circuits() { return kCircuits; }

int circuitCount() { return static_cast<int>(std::size(kCircuits)); }

const CircuitRow& circuitRow(Circuit circuit) { return kCircuits[indexOf(circuit)]; }

const racekit::TrackDescription& circuitDescription(Circuit circuit, bool reverse) {
    // Built on first use, one per row and direction; the table never changes while running.
    static std::array<std::unique_ptr<TrackDescription>, 2 * std::size(kCircuits)> descriptions;
    // Two slots a circuit, forward then reverse: Hairpin forward is 2 and its reverse 3. The
    // clamped index keeps an odd Circuit value inside the array.
    auto& slot = descriptions[static_cast<std::size_t>(2 * indexOf(circuit) + (reverse ? 1 : 0))];
    if (!slot) slot = std::make_unique<TrackDescription>(describe(circuitRow(circuit), reverse));
    return *slot;
}

// Each track is built once and kept until the program ends, so callers may hold the reference. A
// first call for a reverse track also builds the forward one, through describe(); that nested call
// fills another slot of the array, so the slot held here stays valid.
const racekit::Track& circuitTrack(Circuit circuit, bool reverse) {
    static std::array<std::unique_ptr<Track>, 2 * std::size(kCircuits)> tracks;
    auto& slot = tracks[static_cast<std::size_t>(2 * indexOf(circuit) + (reverse ? 1 : 0))];
    if (!slot) slot = std::make_unique<Track>(circuitDescription(circuit, reverse));
    return *slot;
}

const char* circuitName(Circuit circuit) { return circuitRow(circuit).name; }

// Fills an empty scene with a drivable circuit and returns pointers to the parts a race scene goes
// on to use. Everything hangs under one root object; the track itself belongs to the cache in
// circuitTrack(), not to the scene.
TrackWorld buildTrackWorld(Scene& scene, Circuit circuit, bool night, bool reverse) {
    TrackWorld world;
    const Track& track = circuitTrack(circuit, reverse);
    const CircuitRow& row = circuitRow(circuit);
    world.track = &track;
    GameObject& root = scene.createObject(std::string("Circuit ") + circuitName(circuit));
    world.root = &root;

    GameObject& sun = scene.createObject("Sun", &root);
    sun.transform().setEulerAngles({night ? 30.f : 48.f, -35.f, 0.f});
    sun.addComponent<Light>(LightType::Directional, night ? rgba(0.35f, 0.42f, 0.65f) : rgba(1.f, 0.96f, 0.88f),
                            night ? 0.3f : 1.1f);
    world.sun = &sun;
    world.skyColor = night ? rgba(0.02f, 0.03f, 0.08f) : rgba(0.52f, 0.7f, 0.92f);

    // Must carry the same widths that barrierOffset() adds up, or the lamps, boards and tyre
    // stacks would stand off the barrier line.
    racekit::TrackEdges edges;
    edges.kerbWidth = kKerbWidth;
    edges.vergeWidth = kVerge;
    racekit::buildTrackObjects(scene, track, racekit::TrackMaterials::standard(night), edges, &root);

    const Palette look = palette(night);
    GameObject& scenery = scene.createObject("Scenery", &root);
    buildTerrain(scene, scenery, track, look);
    buildGantry(scene, scenery, track, look);
    addFinishMarkers(scene, scenery, track);
    // The distances are taken along the track being driven, so on a reverse lap the stands change
    // places on the ground but look the same to the driver.
    for (const Stand& stand : row.stands) buildStand(scene, scenery, track, look, stand.at, stand.length, stand.side);
    buildLamps(scene, scenery, track, look, night);
    buildBoards(scene, scenery, track, look);
    buildTyreWalls(scene, scenery, track, look);
    buildTrees(scene, scenery, track, look, row.treeSeed);

    GameObject& camera = scene.createObject("RaceCamera", &root);
    camera.setTag("MainCamera");
    const racekit::TrackPose pole = track.gridSlot(0);
    // Thirty metres before the line; the camera is put 6 m above the road there and turned to look
    // at the first grid slot.
    const TrackPoint behind = track.at(-30.f);
    camera.transform().setPositionAndRotation(behind.position + behind.up * 6.f,
                                              lookRotation(pole.position - (behind.position + behind.up * 6.f), kUp));
    auto* cam = camera.addComponent<Camera>();
    // The same colour is handed back in world.skyColor, so the two agree by day and by night.
    cam->backgroundColor = world.skyColor;
    cam->farClipPlane = 900.f;
    cam->landscapeSky = true;
    world.camera = &camera;
    return world;
}

}  // namespace bl::scenes
