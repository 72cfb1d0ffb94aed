/*
 * Turns control points into a closed lap of evenly spaced nodes, then answers position queries
 * against them. The constructor works in a fixed order: clean the points, sample the spline
 * densely, measure its length, place the nodes, derive their axes, then filter the marked
 * distances and build the default racing line. Node indices and lap distances both wrap, so
 * callers may run past either end of the lap. After construction only the cache of racing lines
 * for other margins changes. progressOf leaves the node it found in the caller's hint, where the
 * next search starts and which lateralOffset can take.
 */
#include "platform/racekit/track.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/log.h"

namespace bl::racekit {

namespace {

// A target only: the constructor rounds to a whole number of nodes, so later code divides length_
// by the node count instead of using this.
constexpr float kNodeSpacing = 1.5f;
// Dense samples per control-point segment before resampling by arc length.
constexpr int kSamplesPerSegment = 96;
// How many nodes either side of the hint the progress search looks at: a car at 100 m/s
// moves about one node per fixed step, so this leaves a wide margin.
constexpr int kSearchRadius = 16;
// Racing line margin of the track's own line (m from each edge).
constexpr float kDefaultLineMargin = 1.3f;
// Grid: first slot this far behind the start line, each next slot this much further back,
// alternating columns this far either side of the centre (as a share of the width).
constexpr float kGridFirst = 8.f;
constexpr float kGridStep = 9.f;
constexpr float kGridColumn = 0.23f;
// Spawn poses sit above the road so a vehicle settles onto its wheels.
constexpr float kGridLift = 0.6f;

// Centripetal Catmull-Rom between p1 and p2 (alpha 0.5): no cusps or loops on uneven spacing.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    auto knot = [](float ti, Vec3 a, Vec3 b) {
        // The floor keeps every knot interval at 0.01 or more, so coincident points cannot cause a
        // division by zero below.
        float d = std::sqrt(std::max(glm::length(b - a), 1e-4f));
        return ti + d;
    };
    const float t0 = 0.f;
    const float t1 = knot(t0, p0, p1);
    const float t2 = knot(t1, p1, p2);
    const float t3 = knot(t2, p2, p3);
    // Maps t from 0..1 onto the knots t1..t2, so t = 0 gives exactly p1 and t = 1 gives p2.
    const float u = t1 + (t2 - t1) * t;
    const Vec3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
    const Vec3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
    const Vec3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
    const Vec3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
    const Vec3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
    return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}

float smoothBank(float b0, float b1, float b2, float b3, float t) {
    // Uniform Catmull-Rom on the angles: smooth transitions into and out of banked corners.
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Passes through b1 at t = 0 and b2 at t = 1 but can overshoot between them: angles 0, 10, 10,
    // 0 give 11.25 degrees halfway.
    return 0.5f * ((2.f * b1) + (-b0 + b2) * t + (2.f * b0 - 5.f * b1 + 4.f * b2 - b3) * t2 +
                   (-b0 + 3.f * b1 - 3.f * b2 + b3) * t3);
}

// Drops points within 0.5 m of the last one kept, and trailing points that repeat the first, since
// the loop closes itself. With fewer than three left, it substitutes twelve points on a circle of
// radius 60 m.
std::vector<Vec3> usablePoints(const TrackDescription& d) {
    std::vector<Vec3> points;
    for (const Vec3& p : d.controlPoints)
        if (points.empty() || glm::length(p - points.back()) > 0.5f) points.push_back(p);
    while (points.size() > 1 && glm::length(points.front() - points.back()) <= 0.5f) points.pop_back();
    if (points.size() >= 3) return points;
    log::error(fmt::format("Track \"{}\": {} distinct control points make no loop; using a 60 m circle", d.name,
                           points.size()));
    points.clear();
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) / 12.f * 6.2831853f;
        points.push_back({60.f * std::sin(a), 0.f, 60.f * std::cos(a)});
    }
    return points;
}

void checkDistances(std::vector<float>& distances, float length, std::string_view what, std::string_view track) {
    // Written as a negation so that NaN counts as bad too; 0 and the full length are also
    // rejected.
    const auto bad = [length](float d) { return !(d > 0.f && d < length); };
    const auto dropped = std::count_if(distances.begin(), distances.end(), bad);
    if (dropped > 0)
        log::warning(
            fmt::format("Track \"{}\": {} {} outside the lap (0 to {:.0f} m) left out", track, dropped, what, length));
    distances.erase(std::remove_if(distances.begin(), distances.end(), bad), distances.end());
    std::sort(distances.begin(), distances.end());
}

}  // namespace

Track::Track(const TrackDescription& d) : description_(d) {
    const std::vector<Vec3> points = usablePoints(d);
    const int n = static_cast<int>(points.size());
    // Angles are matched to points by index, so one dropped point would shift every later angle;
    // banking is then ignored altogether.
    const bool banked = d.banking.size() == d.controlPoints.size() && points.size() == d.controlPoints.size();
    if (!d.banking.empty() && !banked)
        log::warning(fmt::format("Track \"{}\": banking needs one angle per control point; laid flat", d.name));
    if (!(description_.width > 2.f)) {
        log::warning(fmt::format("Track \"{}\": width {} is too narrow; using 12 m", d.name, d.width));
        description_.width = 12.f;
    }

    // Dense samples of the closed spline, with their arc length and banking.
    std::vector<Vec3> dense;
    std::vector<float> denseBank;
    std::vector<float> arc;
    dense.reserve(static_cast<std::size_t>(n * kSamplesPerSegment + 1));
    // The double modulo also wraps negative indices: at(-1) is the last point, which the first
    // segment needs as its predecessor.
    auto at = [&](int i) { return points[static_cast<std::size_t>((i % n + n) % n)]; };
    auto bank = [&](int i) { return banked ? d.banking[static_cast<std::size_t>((i % n + n) % n)] : 0.f; };
    for (int s = 0; s < n; ++s)
        for (int k = 0; k < kSamplesPerSegment; ++k) {
            // t stops short of 1 because the next segment starts with that same point.
            const float t = static_cast<float>(k) / kSamplesPerSegment;
            dense.push_back(catmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), t));
            denseBank.push_back(smoothBank(bank(s - 1), bank(s), bank(s + 1), bank(s + 2), t));
        }
    // Repeating the first sample closes the loop; without it length_ would miss the last stretch
    // back to the start.
    dense.push_back(dense.front());
    denseBank.push_back(denseBank.front());
    arc.resize(dense.size());
    arc[0] = 0.f;
    for (std::size_t i = 1; i < dense.size(); ++i) arc[i] = arc[i - 1] + glm::length(dense[i] - dense[i - 1]);
    length_ = arc.back();

    // Resample by arc length into evenly spaced nodes.
    const int count = std::max(8, static_cast<int>(std::lround(length_ / kNodeSpacing)));
    // The real spacing, such as 1000 m / 667 nodes = 1.4993 m. The last node lies one spacing
    // before the start line, so node 0 is not duplicated.
    const float spacing = length_ / static_cast<float>(count);
    nodes_.resize(static_cast<std::size_t>(count));
    std::vector<float> nodeBank(static_cast<std::size_t>(count));
    // j only moves forward because s rises with i, so the whole resampling is a single sweep over
    // the dense samples.
    std::size_t j = 0;
    for (int i = 0; i < count; ++i) {
        const float s = spacing * static_cast<float>(i);
        while (j + 2 < arc.size() && arc[j + 1] < s) ++j;
        const float seg = std::max(arc[j + 1] - arc[j], 1e-6f);
        const float f = std::clamp((s - arc[j]) / seg, 0.f, 1.f);
        TrackPoint& node = nodes_[static_cast<std::size_t>(i)];
        node.position = glm::mix(dense[j], dense[j + 1], f);
        node.distance = s;
        node.width = description_.width;
        nodeBank[static_cast<std::size_t>(i)] = glm::mix(denseBank[j], denseBank[j + 1], f);
    }
    // A second pass, because each heading is taken from the node behind to the node ahead, and
    // both positions must already be set.
    for (int i = 0; i < count; ++i) {
        TrackPoint& node = nodes_[static_cast<std::size_t>(i)];
        const Vec3 ahead = nodes_[static_cast<std::size_t>((i + 1) % count)].position;
        const Vec3 behind = nodes_[static_cast<std::size_t>((i + count - 1) % count)].position;
        node.forward = glm::normalize(ahead - behind);
        Vec3 flatRight = glm::cross(kUp, node.forward);
        flatRight = glm::length(flatRight) > 1e-4f ? glm::normalize(flatRight) : kRight;
        const Vec3 flatUp = glm::normalize(glm::cross(node.forward, flatRight));
        // Positive banking leans the road into a right-hand corner: the left edge rises.
        const float b = glm::radians(nodeBank[static_cast<std::size_t>(i)]);
        // On a level 12 m road, 10 degrees of banking puts the left edge about 2.1 m above the
        // right (12 * sin 10).
        node.right = glm::normalize(flatRight * std::cos(b) - flatUp * std::sin(b));
        node.up = glm::normalize(glm::cross(node.forward, node.right));
    }

    // These filter and sort the track's own copy, so description() returns the cleaned lists, not
    // the lists as authored.
    checkDistances(description_.checkpoints, length_, "checkpoints", d.name);
    checkDistances(description_.speedTraps, length_, "speed traps", d.name);
    checkDistances(description_.timeCheckpoints, length_, "time checkpoints", d.name);

    racingLine_ = std::make_unique<RacingLine>(*this, kDefaultLineMargin);
}

Track::~Track() = default;

// Margins are matched exactly, and the default line is not looked up here. Each line is held by
// pointer, so references already handed out stay valid when the list grows.
const RacingLine& Track::racingLine(float margin) const {
    for (const auto& line : otherLines_)
        if (line->margin() == margin) return *line;
    otherLines_.push_back(std::make_unique<RacingLine>(*this, margin));
    return *otherLines_.back();
}

const TrackPoint& Track::node(int i) const {
    const int n = nodeCount();
    return nodes_[static_cast<std::size_t>((i % n + n) % n)];
}

float Track::wrap(float distance) const {
    if (!std::isfinite(distance)) return 0.f;
    float d = std::fmod(distance, length_);
    if (d < 0.f) d += length_;
    // A tiny negative distance plus length_ can round to length_ itself, which must become 0 to
    // stay inside the range.
    return d >= length_ ? 0.f : d;
}

int Track::nodeAt(float distance) const {
    const float spacing = length_ / static_cast<float>(nodeCount());
    const int i = static_cast<int>(wrap(distance) / spacing);
    return std::clamp(i, 0, nodeCount() - 1);
}

TrackPoint Track::at(float distance) const {
    const float d = wrap(distance);
    const int i = nodeAt(d);
    const TrackPoint& a = node(i);
    const TrackPoint& b = node(i + 1);
    const float spacing = length_ / static_cast<float>(nodeCount());
    // Measured from a.distance alone: past the last node b is node 0, whose distance is 0, so
    // b.distance would give a wrong share.
    const float f = std::clamp((d - a.distance) / spacing, 0.f, 1.f);
    TrackPoint p;
    p.position = glm::mix(a.position, b.position, f);
    p.forward = glm::normalize(glm::mix(a.forward, b.forward, f));
    p.right = glm::normalize(glm::mix(a.right, b.right, f));
    p.up = glm::normalize(glm::mix(a.up, b.up, f));
    p.width = glm::mix(a.width, b.width, f);
    p.distance = d;
    return p;
}

int Track::nearestNodeAround(Vec3 p, int centre, int radius) const {
    float best = std::numeric_limits<float>::max();
    int bestIndex = centre;
    for (int k = -radius; k <= radius; ++k) {
        const int i = ((centre + k) % nodeCount() + nodeCount()) % nodeCount();
        const Vec3 d = nodes_[static_cast<std::size_t>(i)].position - p;
        const float dd = glm::dot(d, d);
        if (dd < best) {
            best = dd;
            bestIndex = i;
        }
    }
    return bestIndex;
}

float Track::progressOf(Vec3 p, int& hintNode) const {
    const int n = nodeCount();
    int hint = (hintNode % n + n) % n;
    int i = nearestNodeAround(p, hint, kSearchRadius);
    // Shortest way round the loop between hint and result: with 600 nodes, hint 598 and result 3
    // give 5, not 595.
    const int offBy = std::abs(((i - hint) % n + n + n / 2) % n - n / 2);
    const float reach = description_.width + 8.f;
    // A hit on the rim of the window means a nearer node may lie beyond it, so the whole lap is
    // searched, as it is when the point is too far from the road. A radius of n / 2 reaches every
    // node.
    if (offBy >= kSearchRadius || glm::length(node(i).position - p) > reach) i = nearestNodeAround(p, 0, n / 2);
    hintNode = i;
    // Between the nearest node and whichever neighbour the point lies towards.
    const TrackPoint& a = node(i);
    const float along = glm::dot(p - a.position, a.forward);
    const float spacing = length_ / static_cast<float>(n);
    // along is negative behind the node, so a point 0.5 m before node 0 on a 1000 m lap gives
    // 999.5.
    return wrap(a.distance + std::clamp(along, -spacing, spacing));
}

float Track::lateralOffset(Vec3 p, int nodeIndex) const {
    const TrackPoint& a = node(nodeIndex);
    // Measured along the node's banked right axis, so nodeIndex should be near p, such as the hint
    // progressOf has just updated.
    return glm::dot(p - a.position, a.right);
}

TrackPose Track::gridSlot(int i) const {
    const int slot = std::max(i, 0);
    const float behind = kGridFirst + kGridStep * static_cast<float>(slot);
    // The negative distance wraps to the end of the lap. On a 12 m road slot 0 is 8 m back and
    // 2.76 m left, slot 1 is 17 m back and 2.76 m right.
    const TrackPoint p = at(-behind);
    const float side = (slot % 2 == 0 ? -1.f : 1.f) * kGridColumn * p.width;
    TrackPose pose;
    pose.position = p.position + p.right * side + p.up * kGridLift;
    pose.rotation = lookRotation(p.forward, p.up);
    return pose;
}

}  // namespace bl::racekit
