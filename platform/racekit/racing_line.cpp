#include "platform/racekit/racing_line.h"

#include <algorithm>
#include <cmath>

#include "platform/racekit/track.h"

namespace bl::racekit {

namespace {

// Curvature is measured over this many nodes either side (about 5 m): over one node the
// sampled line is too noisy to plan speeds from.
constexpr int kCurvatureSpan = 3;
// Below this speed the profile never plans (m/s): hairpins still get taken rolling.
constexpr float kMinProfileSpeed = 6.f;

// A remainder takes the sign of the dividend, so n is added before the second one: with n = 10, -1
// gives 9 and 12 gives 2. n must not be zero.
int wrapIndex(int i, int n) { return (i % n + n) % n; }

}  // namespace

float VehiclePerformance::accelAt(float speed) const {
    if (accelCurve.empty() || accelStep <= 0.f) return accel;
    const float x = std::max(speed, 0.f) / accelStep;
    const auto i = static_cast<std::size_t>(x);
    if (i + 1 >= accelCurve.size()) return accelCurve.back();
    const float f = x - static_cast<float>(i);
    return accelCurve[i] + (accelCurve[i + 1] - accelCurve[i]) * f;
}

// ---- SpeedProfile ----

SpeedProfile::SpeedProfile(std::vector<float> speeds, std::vector<float> distances, float length)
    : speeds_(std::move(speeds)), distances_(std::move(distances)), length_(length) {}

float SpeedProfile::speed(int node) const {
    if (speeds_.empty()) return 0.f;
    return speeds_[static_cast<std::size_t>(wrapIndex(node, size()))];
}

// Finds the node by division, which relies on evenly spaced nodes. With a 100 m lap and 50 nodes,
// -3 wraps to 97, falls 1 m past node 48 and gives the mean of nodes 48 and 49.
float SpeedProfile::at(float distance) const {
    if (speeds_.empty() || length_ <= 0.f) return 0.f;
    float d = std::fmod(distance, length_);
    if (d < 0.f) d += length_;
    const float spacing = length_ / static_cast<float>(size());
    // Adding the length to a tiny negative remainder can round to the full length, so the index is
    // held at the last node.
    const int i = std::min(static_cast<int>(d / spacing), size() - 1);
    const float f = std::clamp((d - distances_[static_cast<std::size_t>(i)]) / spacing, 0.f, 1.f);
    return speed(i) + (speed(i + 1) - speed(i)) * f;
}

float SpeedProfile::minAhead(float distance, float span) const {
    if (speeds_.empty() || length_ <= 0.f) return 0.f;
    const float spacing = length_ / static_cast<float>(size());
    float d = std::fmod(distance, length_);
    if (d < 0.f) d += length_;
    const int first = static_cast<int>(d / spacing);
    // The span is cut to whole nodes, but the next node is checked even when the span is shorter
    // than one spacing.
    const int steps = std::max(1, static_cast<int>(span / spacing));
    float lowest = at(distance);
    for (int k = 1; k <= steps; ++k) lowest = std::min(lowest, speed(first + k));
    return lowest;
}

// ---- RacingLine ----

RacingLine::RacingLine(const Track& track, float margin, int passes) : track_(&track), margin_(margin) {
    const int n = track.nodeCount();
    offsets_.assign(static_cast<std::size_t>(n), 0.f);
    std::vector<float> limit(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) limit[static_cast<std::size_t>(i)] = std::max(0.f, track.node(i).width * 0.5f - margin);

    // Least total curvature: each node in turn moves along its lateral axis to the point that
    // minimises the bend (the second difference) of itself and its two neighbours on either
    // side, held inside the road. That is exact coordinate descent on a convex sum with box
    // limits, so it only ever straightens. Long strides first settle the shape of whole corners
    // (outside, apex, outside) quickly; short ones then smooth the detail. Moving to the mere
    // midpoint of the neighbours would find the shortest way round instead, which hugs the
    // inside of every corner and bends hard at its ends.
    auto pointOf = [&](int i) {
        const TrackPoint& p = track.node(i);
        return p.position + p.right * offsets_[static_cast<std::size_t>(wrapIndex(i, n))];
    };
    const int strides[] = {32, 16, 8, 4, 2, 1};
    const int perStride = std::max(1, passes / static_cast<int>(std::size(strides)));
    for (int stride : strides) {
        if (stride * 6 > n) continue;
        for (int pass = 0; pass < perStride; ++pass)
            for (int i = 0; i < n; ++i) {
                const TrackPoint& p = track.node(i);
                const Vec3 best = (4.f * (pointOf(i - stride) + pointOf(i + stride)) -
                                   (pointOf(i - 2 * stride) + pointOf(i + 2 * stride))) /
                                  6.f;
                float& o = offsets_[static_cast<std::size_t>(i)];
                o = std::clamp(glm::dot(best - p.position, p.right), -limit[static_cast<std::size_t>(i)],
                               limit[static_cast<std::size_t>(i)]);
            }
    }

    points_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points_[static_cast<std::size_t>(i)] = pointOf(i);
    segments_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        segments_[static_cast<std::size_t>(i)] = std::max(
            0.05f,
            glm::length(points_[static_cast<std::size_t>(wrapIndex(i + 1, n))] - points_[static_cast<std::size_t>(i)]));

    // Signed curvature in the road's plane (+ turning right), from the circle through the line
    // points a few nodes either side, then lightly smoothed.
    std::vector<float> raw(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Vec3 up = track.node(i).up;
        Vec3 a = point(i) - point(i - kCurvatureSpan);
        Vec3 b = point(i + kCurvatureSpan) - point(i);
        a -= up * glm::dot(a, up);
        b -= up * glm::dot(b, up);
        const float la = glm::length(a);
        const float lb = glm::length(b);
        const float lab = glm::length(a + b);
        raw[static_cast<std::size_t>(i)] =
            la * lb * lab > 1e-6f ? 2.f * glm::dot(glm::cross(a, b), up) / (la * lb * lab) : 0.f;
    }
    curvature_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        curvature_[static_cast<std::size_t>(i)] = 0.25f * raw[static_cast<std::size_t>(wrapIndex(i - 1, n))] +
                                                  0.5f * raw[static_cast<std::size_t>(i)] +
                                                  0.25f * raw[static_cast<std::size_t>(wrapIndex(i + 1, n))];
}

float RacingLine::offset(int node) const {
    if (offsets_.empty()) return 0.f;
    return offsets_[static_cast<std::size_t>(wrapIndex(node, size()))];
}

Vec3 RacingLine::point(int node) const {
    if (points_.empty()) return Vec3(0.f);
    return points_[static_cast<std::size_t>(wrapIndex(node, size()))];
}

float RacingLine::curvature(int node) const {
    if (curvature_.empty()) return 0.f;
    return curvature_[static_cast<std::size_t>(wrapIndex(node, size()))];
}

float RacingLine::segment(int node) const {
    if (segments_.empty()) return 0.f;
    return segments_[static_cast<std::size_t>(wrapIndex(node, size()))];
}

float RacingLine::offsetAt(float trackDistance) const {
    if (!track_ || offsets_.empty()) return 0.f;
    const float d = track_->wrap(trackDistance);
    const int i = track_->nodeAt(d);
    const float spacing = track_->length() / static_cast<float>(size());
    const float f = std::clamp((d - track_->node(i).distance) / spacing, 0.f, 1.f);
    return offset(i) + (offset(i + 1) - offset(i)) * f;
}

Vec3 RacingLine::pointAt(float trackDistance) const {
    if (!track_ || points_.empty()) return Vec3(0.f);
    const TrackPoint p = track_->at(trackDistance);
    return p.position + p.right * offsetAt(trackDistance);
}

float RacingLine::curvatureAt(float trackDistance) const {
    if (!track_ || curvature_.empty()) return 0.f;
    const float d = track_->wrap(trackDistance);
    const int i = track_->nodeAt(d);
    const float spacing = track_->length() / static_cast<float>(size());
    const float f = std::clamp((d - track_->node(i).distance) / spacing, 0.f, 1.f);
    return curvature(i) + (curvature(i + 1) - curvature(i)) * f;
}

SpeedProfile RacingLine::speedProfile(const VehiclePerformance& performance) const {
    const int n = size();
    if (n == 0 || !track_) return {};
    const float vmax = std::max(performance.maxSpeed, kMinProfileSpeed);
    const float aLat = std::max(performance.lateralAccel, 0.5f);
    const float aBrake = std::max(performance.brakeDecel, 0.5f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float k = std::abs(curvature(i));
        const float corner = k > 1e-5f ? std::sqrt(aLat / k) : vmax;
        v[static_cast<std::size_t>(i)] = std::clamp(corner, kMinProfileSpeed, vmax);
    }
    // Downhill the brakes stop less and the engine pulls more; uphill the other way round.
    auto climb = [&](int i) {
        const float rise = point(i + 1).y - point(i).y;
        return 9.81f * rise / std::max(segment(i), 0.05f);
    };
    // The lap is closed: two rounds of each pass carry a constraint across the start line.
    for (int round = 0; round < 2; ++round)
        for (int i = n - 1; i >= 0; --i) {
            const float next = v[static_cast<std::size_t>(wrapIndex(i + 1, n))];
            float& here = v[static_cast<std::size_t>(i)];
            const float decel = std::max(0.5f, aBrake + climb(i));
            here = std::min(here, std::sqrt(next * next + 2.f * decel * segment(i)));
        }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < n; ++i) {
            const float here = v[static_cast<std::size_t>(i)];
            float& next = v[static_cast<std::size_t>(wrapIndex(i + 1, n))];
            const float pull = std::max(0.3f, performance.accelAt(here) - climb(i));
            next = std::min(next, std::sqrt(here * here + 2.f * pull * segment(i)));
        }
    std::vector<float> distances(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) distances[static_cast<std::size_t>(i)] = track_->node(i).distance;
    return SpeedProfile(std::move(v), std::move(distances), track_->length());
}

}  // namespace bl::racekit

namespace bl::racekit {

float RacingLine::lapSeconds(const SpeedProfile& profile) const {
    if (size() == 0 || profile.size() != size()) return 0.f;
    double seconds = 0.0;
    for (int i = 0; i < size(); ++i) {
        const float v = 0.5f * (profile.speed(i) + profile.speed(i + 1));
        seconds += static_cast<double>(segment(i)) / std::max(static_cast<double>(v), 0.1);
    }
    return static_cast<float>(seconds);
}

}  // namespace bl::racekit
