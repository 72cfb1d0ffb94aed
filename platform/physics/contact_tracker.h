#pragma once
// Turns Bullet's contact manifolds into enter and leave reports. After each step the pairs of
// colliders in contact are listed, sorted by collider id, and compared with the list of the
// step before; new pairs report an enter, vanished ones a leave. Everything is buffered, so a
// component that deactivates or destroys objects while it is told about a contact cannot pull
// the ground from under the delivery.

#include <cstdint>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/physics/collision.h"

class btCollisionDispatcher;

namespace bl {

class Collider;
class Rigidbody;

class ContactTracker {
public:
    /// A new pair counts as touching once its surfaces are this close; it then stays in
    /// contact for as long as Bullet keeps any point for it, so a resting contact that
    /// hovers around zero does not flicker.
    static constexpr float kEnterSeparation = 0.01f;

    ContactTracker();

    /// Reads the manifolds of the step just taken.
    void collect(btCollisionDispatcher& dispatcher);
    /// Reports the changes since the previous step to the components of both objects.
    void deliver();
    /// Drops every pair with this collider (it has left the world: no leave is reported).
    void forget(const Collider& collider);
    void clear();

    std::size_t pairCount() const { return previous_.size(); }

private:
    struct Point {
        std::uint64_t key;
        std::uint32_t order;  // as Bullet listed it
        Collider* a;          // the collider with the lower id
        Collider* b;
        ContactPoint contact;  // normal out of b, towards a
    };
    struct Pair {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        std::uint32_t firstPoint;
        std::uint32_t pointCount;
    };
    enum class Kind : std::uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    struct Report {
        Kind kind;
        Ref<Collider> a;
        Ref<Collider> b;
        Ref<Rigidbody> bodyA;
        Ref<Rigidbody> bodyB;
        Vec3 velocityA{0.f};
        Vec3 velocityB{0.f};
        std::uint32_t firstPoint = 0;
        std::uint32_t pointCount = 0;
    };

    void report(Kind kind, const Pair& pair, const std::vector<Point>& points);
    void sendCollision(const Report& r, bool toA);
    void sendTrigger(const Report& r, bool toA);

    std::vector<Point> points_;
    std::vector<Point> previousPoints_;
    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<Report> reports_;
    std::vector<ContactPoint> reportPoints_;
    bool delivering_ = false;
};

}  // namespace bl
