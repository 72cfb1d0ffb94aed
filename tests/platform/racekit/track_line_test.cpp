// The racing line and its speed profile on the three circuits: a closed, smooth line inside
// the road that straightens the corners, and speeds a vehicle can actually brake down to.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/racekit/racing_line.h"
#include "platform/racekit/track.h"
#include "scenes/tracks.h"

namespace bl {
namespace {

using racekit::RacingLine;
using racekit::Track;

class TrackLine : public ::testing::TestWithParam<scenes::Circuit> {
protected:
    const Track& track() const { return scenes::circuitTrack(GetParam()); }
};

TEST_P(TrackLine, TheLineIsClosedSmoothAndInsideTheRoad) {
    const Track& t = track();
    const RacingLine& line = t.racingLine();
    ASSERT_EQ(line.size(), t.nodeCount());
    const float spacing = t.length() / static_cast<float>(t.nodeCount());
    float centreBend = 0.f, tightestCentre = 0.f;
    float lineBend = 0.f, tightestLine = 0.f;
    for (int i = 0; i < t.nodeCount(); ++i) {
        SCOPED_TRACE(i);
        // Inside the road with the margin to spare, at every node, the start line included.
        EXPECT_LE(std::abs(line.offset(i)), 0.5f * t.node(i).width - line.margin() + 1e-3f);
        // No steps: neighbouring nodes (the last and the first too) are one spacing apart and
        // the line crosses the road at a shallow angle.
        EXPECT_NEAR(glm::length(line.point(i + 1) - line.point(i)), spacing, 0.5f * spacing);
        EXPECT_LT(std::abs(line.offset(i + 1) - line.offset(i)), 0.4f * spacing);
        const float turn = std::abs(glm::dot(glm::cross(t.node(i).forward, t.node(i + 1).forward), t.node(i).up));
        centreBend += turn;
        tightestCentre = std::max(tightestCentre, turn / spacing);
        lineBend += std::abs(line.curvature(i)) * line.segment(i);
        tightestLine = std::max(tightestLine, std::abs(line.curvature(i)));
    }
    EXPECT_LT(tightestLine, 1.1f * tightestCentre) << "no kink sharper than the tightest corner";
    // Using the road's width takes the sting out of the corners: less turning in total than the
    // centre line, though both go once round.
    EXPECT_LT(lineBend, centreBend);
    EXPECT_GT(lineBend, 2.f * 3.14159f * 0.95f);
}

TEST_P(TrackLine, TheSpeedProfileCanBeBrakedForAndRespectsGripAndTopSpeed) {
    const Track& t = track();
    const RacingLine& line = t.racingLine();
    racekit::VehiclePerformance car;
    car.maxSpeed = 50.f;
    car.lateralAccel = 8.f;
    car.brakeDecel = 7.f;
    car.accel = 4.f;
    const racekit::SpeedProfile profile = line.speedProfile(car);
    ASSERT_EQ(profile.size(), t.nodeCount());
    float slowest = 1e9f, fastest = 0.f;
    for (int i = 0; i < profile.size(); ++i) {
        SCOPED_TRACE(i);
        const float v = profile.speed(i);
        const float next = profile.speed(i + 1);
        EXPECT_LE(v, car.maxSpeed + 1e-3f);
        const float k = std::abs(line.curvature(i));
        if (k > 1e-3f) {
            EXPECT_LE(v * v * k, car.lateralAccel * 1.001f + 6.f * 6.f * k) << "no faster than the grip (or a crawl)";
        }
        // From here the next node's speed is reachable on the brakes (slope allowed for), and
        // on the throttle.
        const float climb = 9.81f * (line.point(i + 1).y - line.point(i).y) / line.segment(i);
        EXPECT_LE(v * v, next * next + 2.f * std::max(0.5f, car.brakeDecel + climb) * line.segment(i) + 1e-2f);
        EXPECT_LE(next * next, v * v + 2.f * std::max(0.5f, car.accel - climb) * line.segment(i) + 1e-2f);
        slowest = std::min(slowest, v);
        fastest = std::max(fastest, v);
    }
    EXPECT_LT(slowest, 0.8f * fastest) << "corners are slower than the straights";
    // Interpolated speeds and the look ahead agree with the nodes.
    const float d = t.node(10).distance;
    EXPECT_NEAR(profile.at(d), profile.speed(10), 1e-3f);
    EXPECT_NEAR(profile.at(d + t.length()), profile.speed(10), 1e-3f) << "wraps";
    EXPECT_LE(profile.minAhead(d, 200.f), profile.at(d));
}

TEST_P(TrackLine, AWiderMarginKeepsOffTheEdges) {
    const Track& t = track();
    const RacingLine cautious(t, 3.f);
    float widest = 0.f;
    for (int i = 0; i < t.nodeCount(); ++i) widest = std::max(widest, std::abs(cautious.offset(i)));
    EXPECT_LE(widest, 0.5f * t.description().width - 3.f + 1e-3f);
    EXPECT_GT(widest, 0.5f * t.description().width - 3.5f) << "but still uses the road it is given";
}

TEST_P(TrackLine, TheLineLapsFasterThanTheCentreLine) {
    // The least-curvature line uses the road's width: for the same car it is quicker than the
    // centre line by whole seconds.
    const Track& t = track();
    const RacingLine& line = t.racingLine();
    const RacingLine centre(t, 0.5f * t.description().width, 1);
    racekit::VehiclePerformance bus;
    bus.maxSpeed = 41.f;
    bus.lateralAccel = 5.f;
    bus.brakeDecel = 9.f;
    bus.accel = 2.5f;
    const float lineLap = line.lapSeconds(line.speedProfile(bus));
    const float centreLap = centre.lapSeconds(centre.speedProfile(bus));
    EXPECT_LT(lineLap, 0.95f * centreLap);
    EXPECT_GT(lineLap, t.length() / bus.maxSpeed) << "no quicker than flat out all the way";
}

INSTANTIATE_TEST_SUITE_P(Circuits, TrackLine,
                         ::testing::Values(scenes::Circuit::Oval, scenes::Circuit::Hairpin, scenes::Circuit::Hills),
                         [](const auto& p) { return std::string(scenes::circuitName(p.param)); });

}  // namespace
}  // namespace bl
