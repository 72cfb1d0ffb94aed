// The track model: a closed centre line, where a point is along the lap, how far it is off the
// centre line, the grid, and the authored distances, on a small circle whose answers are known
// and on the three circuits.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/log.h"
#include "platform/racekit/track.h"
#include "scenes/tracks.h"

namespace bl {
namespace {

using racekit::Track;
using racekit::TrackDescription;

constexpr float kPi = 3.14159265f;

/// A circle of radius 100 m driven clockwise seen from above (turning right), start at +z.
TrackDescription circle(int points = 24) {
    TrackDescription d;
    d.name = "Circle";
    d.width = 12.f;
    for (int i = 0; i < points; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(points);
        d.controlPoints.push_back({100.f * std::sin(a), 0.f, 100.f * std::cos(a)});
    }
    return d;
}

TEST(TrackModel, ACircleHasItsLengthAndItsNodesFaceAlongTheLap) {
    const Track track(circle());
    EXPECT_NEAR(track.length(), 2.f * kPi * 100.f, 3.f);
    EXPECT_NEAR(track.length() / static_cast<float>(track.nodeCount()), 1.5f, 0.1f);
    for (int i = 0; i < track.nodeCount(); i += 37) {
        const racekit::TrackPoint& p = track.node(i);
        EXPECT_NEAR(glm::length(Vec3(p.position.x, 0.f, p.position.z)), 100.f, 0.5f);
        // Turning right round the origin: the right-hand side points at the centre.
        EXPECT_GT(glm::dot(p.right, -p.position), 0.f);
        EXPECT_NEAR(glm::dot(p.forward, p.right), 0.f, 1e-4f);
        EXPECT_GT(p.up.y, 0.999f);
    }
    EXPECT_FLOAT_EQ(track.node(0).distance, 0.f);
    EXPECT_EQ(&track.node(-1), &track.node(track.nodeCount() - 1)) << "node indexes wrap";
}

TEST(TrackModel, ProgressOfAPointIsItsDistanceAlongTheLapWrappedAtTheLine) {
    const Track track(circle());
    const float L = track.length();
    struct Case {
        float distance;
        float lateral;
    };
    // Along the lap, either side of the centre line, and around the start line both ways.
    for (const Case c : {Case{0.f, 0.f}, Case{0.4f, 3.f}, Case{100.f, -4.f}, Case{314.f, 5.f}, Case{-0.5f, 0.f},
                         Case{-2.f, -2.f}, Case{L + 10.f, 0.f}, Case{-L * 0.25f, 1.f}}) {
        SCOPED_TRACE(c.distance);
        const racekit::TrackPoint p = track.at(c.distance);
        const Vec3 point = p.position + p.right * c.lateral;
        int hint = 0;
        const float got = track.progressOf(point, hint);
        const float want = track.wrap(c.distance);
        const float error = std::abs(got - want);
        EXPECT_LT(std::min(error, L - error), 0.3f);
        EXPECT_GE(got, 0.f);
        EXPECT_LT(got, L);
        EXPECT_NEAR(track.lateralOffset(point, hint), c.lateral, 0.2f) << "+ is to the right";
    }
}

TEST(TrackModel, ProgressFollowsAMovingCarFromItsHintAndFindsOneThatJumped) {
    const Track track(circle());
    int hint = 0;
    float last = 0.f;
    // Two laps at about 60 m/s in fixed steps: progress only grows, but for the wrap at the line.
    int wraps = 0;
    for (int step = 1; step < 2 * static_cast<int>(track.length()); ++step) {
        const float d = static_cast<float>(step) * 1.f;
        const float p = track.progressOf(track.at(d).position, hint);
        if (p < last)
            ++wraps;
        else
            EXPECT_NEAR(p - last, 1.f, 0.3f);
        last = p;
    }
    EXPECT_EQ(wraps, 1);
    // A car put back half a lap away is found again, not matched to a node near the old hint.
    const float far = track.wrap(last + track.length() * 0.5f);
    EXPECT_NEAR(track.progressOf(track.at(far).position, hint), far, 0.3f);
    EXPECT_NEAR(track.node(hint).distance, far, 2.f) << "the hint moved with it";
}

TEST(TrackModel, GridSlotsStandBehindTheLineInTwoStaggeredColumnsFacingTheLap) {
    const Track& track = scenes::circuitTrack(scenes::Circuit::Hairpin);
    float lastBehind = 0.f;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const racekit::TrackPose slot = track.gridSlot(i);
        int hint = 0;
        const float d = track.progressOf(slot.position, hint);
        const float behind = track.length() - d;
        EXPECT_GT(behind, lastBehind + 5.f) << "each slot further back than the one before";
        EXPECT_LT(behind, 100.f);
        lastBehind = behind;
        const float lateral = track.lateralOffset(slot.position, hint);
        EXPECT_GT(std::abs(lateral), 1.5f);
        EXPECT_LT(std::abs(lateral), 0.5f * track.description().width - 1.5f) << "on the road";
        EXPECT_EQ(lateral > 0.f, i % 2 == 1) << "columns alternate";
        const Vec3 facing = slot.rotation * kForward;
        EXPECT_GT(glm::dot(facing, track.node(hint).forward), 0.99f);
        EXPECT_GT(slot.position.y, track.node(hint).position.y) << "raised to drop onto its wheels";
    }
    EXPECT_EQ(track.gridSlot(-3).position, track.gridSlot(0).position) << "a negative slot is the pole";
}

TEST(TrackModel, AuthoringMistakesAreLoggedAndGiveAUsableTrack) {
    LogCapture log;
    {
        // Distances outside the lap are left out; the rest come sorted.
        TrackDescription d = circle();
        d.checkpoints = {400.f, -5.f, 100.f, 5000.f};
        d.speedTraps = {0.f, 50.f};
        const Track track(d);
        EXPECT_EQ(track.description().checkpoints, (std::vector<float>{100.f, 400.f}));
        EXPECT_EQ(track.description().speedTraps, (std::vector<float>{50.f}));
        EXPECT_TRUE(log.contains("checkpoints outside the lap", LogLevel::Warning));
    }
    {
        // Banking that does not match the points is dropped rather than misread.
        TrackDescription d = circle();
        d.banking = {5.f, 5.f};
        const Track track(d);
        EXPECT_GT(track.node(10).up.y, 0.9999f);
        EXPECT_TRUE(log.contains("banking needs one angle per control point", LogLevel::Warning));
    }
    {
        // Too few points for a loop (here two, one repeated): a fallback loop, not a crash.
        TrackDescription d;
        d.name = "Broken";
        d.controlPoints = {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 50.f}};
        d.width = 0.f;
        const Track track(d);
        EXPECT_GT(track.length(), 100.f);
        EXPECT_GT(track.description().width, 2.f);
        int hint = 0;
        EXPECT_GE(track.progressOf(Vec3(0.f), hint), 0.f);
        EXPECT_TRUE(log.contains("make no loop", LogLevel::Error));
    }
}

TEST(TrackModel, BankingLeansTheRoadIntoTheCorner) {
    TrackDescription d = circle();
    d.banking.assign(d.controlPoints.size(), 10.f);
    const Track track(d);
    const racekit::TrackPoint& p = track.node(50);
    // A right-hander banked positive: the outer (left) edge is the higher one.
    const float leftEdge = (p.position - p.right * 6.f).y;
    const float rightEdge = (p.position + p.right * 6.f).y;
    EXPECT_NEAR(leftEdge - rightEdge, 12.f * std::sin(glm::radians(10.f)), 0.05f);
}

TEST(TrackModel, TheCircuitsHaveTheirCharacter) {
    const Track& oval = scenes::circuitTrack(scenes::Circuit::Oval);
    const Track& hairpin = scenes::circuitTrack(scenes::Circuit::Hairpin);
    const Track& hills = scenes::circuitTrack(scenes::Circuit::Hills);
    auto tightest = [](const Track& t) {
        float k = 0.f;
        for (int i = 0; i < t.nodeCount(); ++i) k = std::max(k, std::abs(t.racingLine().curvature(i)));
        return 1.f / k;
    };
    auto climb = [](const Track& t) {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < t.nodeCount(); ++i) {
            lo = std::min(lo, t.node(i).position.y);
            hi = std::max(hi, t.node(i).position.y);
        }
        return hi - lo;
    };
    EXPECT_GT(tightest(oval), 80.f) << "the oval is all sweepers";
    EXPECT_LT(tightest(hairpin), 35.f) << "the technical circuit has hairpins";
    EXPECT_GT(climb(hills), 20.f);
    EXPECT_LT(climb(oval), 1.f);
    for (const Track* t : {&oval, &hairpin, &hills}) {
        SCOPED_TRACE(t->description().name);
        EXPECT_EQ(t->description().checkpoints.size(), 3u) << "every authored distance lies on the lap";
        EXPECT_EQ(t->description().speedTraps.size(), 2u);
        EXPECT_EQ(t->description().timeCheckpoints.size(), 2u);
        EXPECT_GT(t->length(), 1000.f);
    }
}

}  // namespace
}  // namespace bl
