#include "platform/racekit/slipstream.h"

#include <algorithm>

#include "platform/engine/math.h"
#include "platform/physics/rigidbody.h"

namespace bl::racekit {

namespace {

// It reaches this far behind another car (bumper to bumper, about four bus lengths) and this
// far to either side of its line (centre to centre).
constexpr float kTowReach = 50.f;
constexpr float kTowWidth = 1.8f;
constexpr float kTowFrom = 12.f;  // m/s: below this there is nothing to tow

}  // namespace

void applySlipstream(std::span<Rigidbody* const> bodies, float tow, float dt) {
    if (tow <= 0.f || dt <= 0.f) return;
    for (Rigidbody* follower : bodies) {
        if (!follower) continue;
        const Vec3 v = follower->velocity();
        const float speed = glm::length(v);
        if (speed < kTowFrom) continue;
        const Vec3 dir = v / speed;
        const Vec3 pos = follower->position();
        float best = 0.f;
        for (Rigidbody* leader : bodies) {
            if (!leader || leader == follower) continue;
            const Vec3 d = leader->position() - pos;
            const float ahead = glm::dot(d, dir);
            if (ahead < 4.f || ahead > kTowReach) continue;
            const float side = glm::length(d - dir * ahead);
            if (side > kTowWidth) continue;
            // Strongest close behind and right in line.
            best = std::max(best, (1.f - ahead / kTowReach) * (1.f - 0.5f * side / kTowWidth));
        }
        if (best <= 0.f) continue;
        const float share = (speed / 40.f) * (speed / 40.f);
        follower->addForce(dir * (tow * std::min(share, 1.5f) * best), ForceMode::Acceleration);
    }
}

}  // namespace bl::racekit
