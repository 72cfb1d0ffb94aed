#pragma once
// What a collision report carries to the components of each of the two objects.

#include <array>
#include <span>

#include "platform/engine/math.h"

namespace bl {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    /// Midway between the two surfaces, in world space.
    Vec3 point{0.f};
    /// Out of the other collider's surface, towards the receiver (a car landing on the road
    /// gets an up normal).
    Vec3 normal{0.f};
    /// Negative while the surfaces overlap.
    float separation = 0.f;
};

struct Collision {
    /// A manifold holds at most four points and a pair of colliders rarely meets in more than
    /// two manifolds; further points are dropped.
    static constexpr int kMaxContacts = 8;

    /// The receiver's own collider.
    Collider* thisCollider = nullptr;
    /// The other side: its collider, its body (null for a static collider) and its object (the
    /// body's object when it has a body, as the receiver of its reports, else the collider's).
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    /// The other body's velocity minus the receiver's, as they were just before the step in
    /// which the contact began (so an impact reads at full speed, not after the solver stopped
    /// it). Zero for a static side.
    Vec3 relativeVelocity{0.f};

    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> points{};

    std::span<const ContactPoint> contacts() const { return {points.data(), static_cast<std::size_t>(contactCount)}; }
    const ContactPoint& contact(int i) const { return points[static_cast<std::size_t>(i)]; }
};

}  // namespace bl
