#pragma once
// What the world writes into each Bullet object's user index, so the pair filter and the ray
// callbacks can decide without following pointers.

namespace bl::physics_flags {

inline constexpr int kOurs = 1;
inline constexpr int kTrigger = 2;
/// The object is a body, or rides on one.
inline constexpr int kHasBody = 4;
/// ... and that body is dynamic.
inline constexpr int kDynamic = 8;
/// The user pointer is the Rigidbody (else the one Collider of the object).
inline constexpr int kIsBody = 16;

}  // namespace bl::physics_flags
