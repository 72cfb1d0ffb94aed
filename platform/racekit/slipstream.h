#pragma once
// Slipstream: air pushed aside by a car in front tows a follower in its wake, up to a little
// past its own top speed, so a pass on a straight between equal cars can be made. The same
// physics for every racer, the player's car included: the race director applies it to its
// racers and the lap race to its four.

#include <span>

namespace bl {
class Rigidbody;
}

namespace bl::racekit {

/// The tow (m/s²) right behind another car at 40 m/s with the default strength.
inline constexpr float kDefaultSlipstreamTow = 2.5f;

/// One fixed step of tow for each body from the bodies ahead of it; null entries are skipped.
void applySlipstream(std::span<Rigidbody* const> bodies, float tow, float dt);

}  // namespace bl::racekit
