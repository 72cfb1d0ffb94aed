/*
 * Scores drifts from the angle between where the car points and where it travels. Each fixed step
 * feeds the body's heading and velocity to step(), which adds points while the car slides and
 * calls bank() once it has run straight long enough or scoring has stopped. A hard sideways
 * contact calls hit() instead, which drops the points of the running drift. Both endings clear the
 * same running state, so the next slide starts from zero.
 */
#include "platform/racekit/drift_scorer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/time.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/race_screens.h"
#include "platform/render/color.h"

namespace bl::racekit {
namespace {

// A touch of the road or a kerb is not a hit: only a blow mostly sideways or head-on, at more
// than a nudge, ends a drift.
constexpr float kHitSpeed = 3.f;         // m/s of closing speed
constexpr float kHitMaxNormalUp = 0.6f;  // contact normals steeper than this are the ground

}  // namespace

void DriftScorer::reset() {
    totalDriftPoints = 0.f;
    currentDriftPoints = 0.f;
    driftMultiplier = 1;
    bestDrift = 0.f;
    longestDrift = 0.f;
    drifting_ = false;
    driftSeconds_ = 0.f;
    straightSeconds_ = 0.f;
    slip_ = 0.f;
    successes_ = 0;
    failures_ = 0;
}

void DriftScorer::step(Vec3 forward, Vec3 velocity, float dt) {
    const Vec3 heading(forward.x, 0.f, forward.z);
    const Vec3 travel(velocity.x, 0.f, velocity.z);
    const float speedKmh = glm::length(travel) * 3.6f;
    slip_ = 0.f;
    if (glm::length(heading) > 1e-4f && glm::length(travel) > 0.5f) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
        const float c = std::clamp(glm::dot(glm::normalize(heading), glm::normalize(travel)), -1.f, 1.f);
        slip_ = glm::degrees(std::acos(c));
    }
    // Sliding backwards is a spin, not a drift.
    const bool sliding = scoring && speedKmh >= minDriftSpeed && slip_ >= minDriftAngle && slip_ <= 100.f;
    if (sliding) {
        drifting_ = true;
        straightSeconds_ = 0.f;
        driftSeconds_ += dt;
        // At 60 km/h and 20 degrees, a 0.02 s step adds 0.2 * 60 * 20 * 0.02 = 4.8 points.
        currentDriftPoints += pointsRate * speedKmh * slip_ * dt;
        // With a step of 1.5 s, a drift of 3.2 s gives 1 + 2 = 3. The floor of 0.01 avoids a
        // division by zero.
        const int grown = 1 + static_cast<int>(driftSeconds_ / std::max(multiplierStep, 0.01f));
        driftMultiplier = std::clamp(grown, 1, std::max(maxMultiplier, 1));
        return;
    }
    if (!drifting_) return;
    // A slide that resumes before endDelay sets this back to zero and continues the same drift.
    straightSeconds_ += dt;
    if (straightSeconds_ >= endDelay || !scoring) bank();
}

void DriftScorer::bank() {
    const float points = currentDriftPoints * static_cast<float>(driftMultiplier);
    totalDriftPoints += points;
    bestDrift = std::max(bestDrift, points);
    longestDrift = std::max(longestDrift, driftSeconds_);
    ++successes_;
    drifting_ = false;
    driftSeconds_ = 0.f;
    straightSeconds_ = 0.f;
    currentDriftPoints = 0.f;
    driftMultiplier = 1;
    if (RaceScreens* screens = RaceScreens::current())
        screens->ShowDriftRaceInfo("+ " + formatN0(points), colors::green);
}

void DriftScorer::hit() {
    if (!drifting_) return;
    ++failures_;
    drifting_ = false;
    driftSeconds_ = 0.f;
    straightSeconds_ = 0.f;
    currentDriftPoints = 0.f;
    driftMultiplier = 1;
    if (RaceScreens* screens = RaceScreens::current()) screens->ShowDriftRaceInfo("Drift Failed!", colors::red);
}

void DriftScorer::fixedUpdate() {
    const Rigidbody* body = gameObject().getComponent<Rigidbody>();
    if (!body) return;
    step(body->rotation() * kForward, body->velocity(), time().fixedDeltaTime);
}

void DriftScorer::onCollisionEnter(const Collision& collision) {
    if (!drifting_ || glm::length(collision.relativeVelocity) < kHitSpeed) return;
    for (const ContactPoint& p : collision.contacts())
        if (std::abs(p.normal.y) < kHitMaxNormalUp) {
            hit();
            return;
        }
}

}  // namespace bl::racekit
