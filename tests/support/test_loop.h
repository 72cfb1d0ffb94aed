#pragma once
// The flat test circuit of the race tests: two straights along z joined by two half circles,
// turning right, with the checkpoints, speed traps and time checkpoints a test puts on it.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/racekit/track.h"

namespace bl::testing {

struct TestLoop {
    std::string name = "Test loop";
    float straight = 150.f;  // metres
    float radius = 40.f;     // metres, of each half circle
    int straightSteps = 6;   // control points a straight
    int arcSteps = 8;        // control points a half circle
    std::vector<float> checkpoints;
    std::vector<float> speedTraps;
    std::vector<float> timeCheckpoints;
};

inline racekit::TrackDescription testLoop(const TestLoop& l) {
    racekit::TrackDescription d;
    d.name = l.name;
    d.width = 14.f;
    constexpr float kPi = std::numbers::pi_v<float>;
    const auto along = [](int i, int steps) { return static_cast<float>(i) / static_cast<float>(steps); };
    for (int i = 0; i < l.straightSteps; ++i)
        d.controlPoints.push_back({0.f, 0.f, l.straight * along(i, l.straightSteps)});
    for (int i = 0; i < l.arcSteps; ++i) {
        const float a = kPi * along(i, l.arcSteps);
        d.controlPoints.push_back({l.radius - l.radius * std::cos(a), 0.f, l.straight + l.radius * std::sin(a)});
    }
    for (int i = 0; i < l.straightSteps; ++i)
        d.controlPoints.push_back({2.f * l.radius, 0.f, l.straight - l.straight * along(i, l.straightSteps)});
    for (int i = 0; i < l.arcSteps; ++i) {
        const float a = kPi * along(i, l.arcSteps);
        d.controlPoints.push_back({l.radius + l.radius * std::cos(a), 0.f, -l.radius * std::sin(a)});
    }
    d.checkpoints = l.checkpoints;
    d.speedTraps = l.speedTraps;
    d.timeCheckpoints = l.timeCheckpoints;
    return d;
}

}  // namespace bl::testing
