#pragma once
// The nearest hit of a ray cast.

#include "platform/engine/math.h"

class btCollisionObject;

namespace bl {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// Whether a cast may stop at a trigger volume. Casts skip them unless asked: a trigger around
/// a traffic car or a checkpoint must not catch a wheel or the ground check.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    /// The body the collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The Bullet object that was hit, for packages that work on Bullet directly.
    const btCollisionObject* bulletObject = nullptr;

    /// The collider's own object.
    GameObject* gameObject() const;
    /// The body's transform when the collider belongs to a body, else the collider's.
    Transform* transform() const;
};

}  // namespace bl
