/*
 * Turns Bullet's contact points into sorted collider pairs, compares them with the pairs of the
 * step before and sends the differences to components as collision and trigger hooks. PhysicsWorld
 * calls collect() and then deliver() in each step: collect() fills points_ and current_ with the
 * help of previous_, and deliver() merges the two pair lists, then swaps them so that this step
 * becomes the past. Pairs hold raw collider pointers, so forget() has to run when a collider
 * leaves; reports hold Refs, since hooks may destroy what a later report names.
 */
#include "platform/physics/contact_tracker.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bl {
namespace {

// The lower id goes in the high half, so keys sort by a first and then by b: ids 3 and 7 give 3 *
// 2^32 + 7, below the key of a pair whose lower id is 4.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) { return (std::uint64_t{a} << 32) | b; }

/// Calls the hook on every live component of the object, stopping if a hook deactivates it.
template <class Fn>
void forEachReceiver(GameObject& object, Fn&& fn) {
    const auto& components = object.components();
    // Hooks run inside this loop, so it goes by index and reads the size again each turn; no
    // iterator is held that a component added by a hook could invalidate.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!object.activeInHierarchy() || object.destroyRequested()) return;
        Component* c = components[i].get();
        if (!c->destroyRequested()) fn(*c);
    }
}

bool canReceive(const GameObject* o) { return o && o->activeInHierarchy() && !o->destroyRequested(); }

Vec3 impactVelocity(const Rigidbody* body) { return body ? body->velocityBeforeStep() : Vec3(0.f); }

}  // namespace

ContactTracker::ContactTracker() {
    points_.reserve(256);
    previousPoints_.reserve(256);
    current_.reserve(128);
    previous_.reserve(128);
    reports_.reserve(64);
    reportPoints_.reserve(256);
}

void ContactTracker::collect(btCollisionDispatcher& dispatcher) {
    points_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int n = manifold->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject& o0 = *manifold->getBody0();
        const btCollisionObject& o1 = *manifold->getBody1();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            Collider* c0 = PhysicsWorld::colliderOf(o0, pt.m_index0);
            Collider* c1 = PhysicsWorld::colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Point p;
            // Bullet's normal points from body 1 towards body 0.
            Vec3 normalTo0 = bt::toGlm(pt.m_normalWorldOnB);
            p.contact.point = (bt::toGlm(pt.getPositionWorldOnA()) + bt::toGlm(pt.getPositionWorldOnB())) * 0.5f;
            p.contact.separation = pt.getDistance();
            // Ordering by id gives a pair one key whichever way round Bullet holds it; the normal
            // flips with the swap so it still points towards a.
            if (c0->id() < c1->id()) {
                p.a = c0;
                p.b = c1;
                p.contact.normal = normalTo0;
            } else {
                p.a = c1;
                p.b = c0;
                p.contact.normal = -normalTo0;
            }
            p.key = pairKey(p.a->id(), p.b->id());
            p.order = static_cast<std::uint32_t>(points_.size());
            points_.push_back(p);
        }
    }
    // Manifold order is fixed for a given build of the world, but pairs must come out in one
    // order however Bullet's pair cache happens to be laid out. Ties keep manifold order (a
    // stable sort would need a buffer from the heap every step).
    std::sort(points_.begin(), points_.end(),
              [](const Point& x, const Point& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });

    current_.clear();
    // Equal keys are adjacent after the sort, so each run is one pair: keys K, K, L give K with
    // first point 0 and count 2, then L with first point 2 and count 1. The pairs come out in key
    // order, which the merge in deliver() relies on.
    for (std::uint32_t i = 0; i < points_.size();) {
        std::uint32_t end = i;
        float closest = points_[i].contact.separation;
        while (end < points_.size() && points_[end].key == points_[i].key) {
            closest = std::min(closest, points_[end].contact.separation);
            ++end;
        }
        Pair pair{points_[i].key, points_[i].a, points_[i].b, i, end - i};
        bool known = std::binary_search(previous_.begin(), previous_.end(), pair,
                                        [](const Pair& x, const Pair& y) { return x.key < y.key; });
        // previous_ holds accepted pairs only, so a pair first seen at 0.02 is left out and stays
        // unknown, while one accepted earlier stays listed at 0.02.
        if (known || closest <= kEnterSeparation) current_.push_back(pair);
        i = end;
    }
}

// Copies what the hooks will need, because deliver() swaps the lists before this report has its
// turn. An exit carries no points: its count stays 0.
void ContactTracker::report(Kind kind, const Pair& pair, const std::vector<Point>& points) {
    Report r;
    r.kind = kind;
    r.a = Ref<Collider>(pair.a);
    r.b = Ref<Collider>(pair.b);
    r.bodyA = Ref<Rigidbody>(pair.a->attachedRigidbody());
    r.bodyB = Ref<Rigidbody>(pair.b->attachedRigidbody());
    r.velocityA = impactVelocity(pair.a->attachedRigidbody());
    r.velocityB = impactVelocity(pair.b->attachedRigidbody());
    r.firstPoint = static_cast<std::uint32_t>(reportPoints_.size());
    if (kind == Kind::CollisionEnter) {
        std::uint32_t count = std::min<std::uint32_t>(pair.pointCount, Collision::kMaxContacts);
        for (std::uint32_t i = 0; i < count; ++i) reportPoints_.push_back(points[pair.firstPoint + i].contact);
        r.pointCount = count;
    }
    reports_.push_back(r);
}

void ContactTracker::deliver() {
    // A hook that gets back here must not clear reports_ while the loop below walks it.
    if (delivering_) return;
    reports_.clear();
    reportPoints_.clear();
    auto less = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    auto isTrigger = [](const Pair& p) { return p.a->isTrigger() || p.b->isTrigger(); };
    // Both lists are sorted by key: one merge finds the pairs that ended and those that began.
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        // With previous keys 2, 5 and current keys 5, 9 this reports 2 as ended, steps over 5 and
        // reports 9 as begun.
        if (j == current_.size() || (i < previous_.size() && less(previous_[i], current_[j]))) {
            const Pair& gone = previous_[i++];
            report(isTrigger(gone) ? Kind::TriggerExit : Kind::CollisionExit, gone, previousPoints_);
        } else if (i == previous_.size() || less(current_[j], previous_[i])) {
            const Pair& born = current_[j++];
            report(isTrigger(born) ? Kind::TriggerEnter : Kind::CollisionEnter, born, points_);
        } else {
            ++i;
            ++j;
        }
    }
    // Swapped before any hook runs, so a forget() called from a hook edits the list the next step
    // compares against. The points swap too, because firstPoint indexes into the buffer its pair
    // was built from.
    previous_.swap(current_);
    previousPoints_.swap(points_);

    delivering_ = true;
    for (const Report& r : reports_) {
        if (!r.a || !r.b) continue;
        if (r.kind == Kind::TriggerEnter || r.kind == Kind::TriggerExit) {
            sendTrigger(r, true);
            sendTrigger(r, false);
        } else {
            sendCollision(r, true);
            sendCollision(r, false);
        }
    }
    delivering_ = false;
}

// Tells one side about the contact. The refs are resolved again for each side, since hooks run for
// A may have removed something; a side whose collider has left the world is not told.
void ContactTracker::sendCollision(const Report& r, bool toA) {
    Collider* self = toA ? r.a.get() : r.b.get();
    Collider* other = toA ? r.b.get() : r.a.get();
    Rigidbody* selfBody = toA ? r.bodyA.get() : r.bodyB.get();
    Rigidbody* otherBody = toA ? r.bodyB.get() : r.bodyA.get();
    if (!self || !other || !self->inWorld()) return;

    Collision c;
    c.thisCollider = self;
    c.collider = other;
    c.rigidbody = otherBody;
    c.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
    // Other minus self: with A at rest and B falling at -5 along y, A is told -5 and B is told +5.
    c.relativeVelocity = toA ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
    c.contactCount = static_cast<int>(r.pointCount);
    for (std::uint32_t k = 0; k < r.pointCount; ++k) {
        ContactPoint p = reportPoints_[r.firstPoint + k];
        if (!toA) p.normal = -p.normal;
        c.points[k] = p;
    }
    const bool enter = r.kind == Kind::CollisionEnter;
    GameObject* first = &self->gameObject();
    GameObject* second = selfBody ? &selfBody->gameObject() : nullptr;
    // Without this, a collider on the body's own object would have its components told twice.
    if (second == first) second = nullptr;
    for (GameObject* o : {first, second}) {
        if (!canReceive(o)) continue;
        forEachReceiver(*o, [&](Component& comp) {
            if (enter)
                comp.onCollisionEnter(c);
            else
                comp.onCollisionExit(c);
        });
    }
}

void ContactTracker::sendTrigger(const Report& r, bool toA) {
    Collider* self = toA ? r.a.get() : r.b.get();
    Collider* other = toA ? r.b.get() : r.a.get();
    Rigidbody* selfBody = toA ? r.bodyA.get() : r.bodyB.get();
    if (!self || !other || !self->inWorld()) return;
    const bool enter = r.kind == Kind::TriggerEnter;
    GameObject* first = &self->gameObject();
    GameObject* second = selfBody ? &selfBody->gameObject() : nullptr;
    if (second == first) second = nullptr;
    for (GameObject* o : {first, second}) {
        if (!canReceive(o)) continue;
        forEachReceiver(*o, [&](Component& comp) {
            if (enter)
                comp.onTriggerEnter(*other);
            else
                comp.onTriggerExit(*other);
        });
    }
}

void ContactTracker::forget(const Collider& collider) {
    auto involves = [&](const Pair& p) { return p.a == &collider || p.b == &collider; };
    std::erase_if(previous_, involves);
    std::erase_if(current_, involves);
    // Points of the forgotten pairs stay in the buffers but nothing refers to them any more.
}

// Drops the pairs without reporting exits; those close enough at the next collect() enter again.
// reports_ is left alone.
void ContactTracker::clear() {
    points_.clear();
    previousPoints_.clear();
    current_.clear();
    previous_.clear();
}

}  // namespace bl
