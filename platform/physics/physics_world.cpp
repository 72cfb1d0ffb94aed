#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_flags.h"
#include "platform/physics/rigidbody.h"

namespace bl {
namespace {

using namespace physics_flags;

constexpr unsigned kSolverSeed = 1;
/// Where bodies out of the simulation wait: far below anything a scene builds.
constexpr float kParkedDepth = -10000.f;

/// Which pairs Bullet should bother with: the layer matrix first, then what can report
/// anything at all. Two parts of one body never meet, two objects without a body never meet,
/// and kinematic or static solids never meet each other (nothing would move and nothing would be
/// reported), so traffic moved by code costs no manifolds against the road or other traffic.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int f0 = o0->getUserIndex();
        const int f1 = o1->getUserIndex();
        if (!(f0 & kOurs) || !(f1 & kOurs)) return true;
        const int b0 = o0->getUserIndex2();
        if (b0 != 0 && b0 == o1->getUserIndex2()) return false;
        const int both = f0 | f1;
        if (!(both & kHasBody)) return false;
        if (!(both & kTrigger) && !(both & kDynamic)) return false;
        return true;
    }
};

/// The nearest hit on the layers asked for, looking through to a compound's children.
struct RayCallback : btCollisionWorld::RayResultCallback {
    LayerMask mask = kDefaultRaycastLayers;
    bool hitTriggers = false;
    const btCollisionObject* ignore = nullptr;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int f = o->getUserIndex();
        if (!(f & kOurs) || o == ignore) return false;
        if ((f & kTrigger) && !hitTriggers) return false;
        // A body's children may sit on other layers than the body; they are checked one by one.
        if (!(f & kIsBody) && !(static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask)) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::colliderOf(*r.m_collisionObject, child);
        if (!c || !(mask & layerBit(c->gameObject().layer()))) return m_closestHitFraction;
        if (c->isTrigger() && !hitTriggers) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int groupOf(int layer) { return static_cast<int>(layerBit(layer)); }
int maskOf(int layer) { return static_cast<int>(CollisionLayers::maskOf(layer)); }

/// Pose of a collider's shape in the world: its object's pose and its centre, scaled.
void shapePose(const Collider& c, Vec3& position, Quat& rotation) {
    const Transform& t = c.gameObject().transform();
    rotation = t.rotation();
    position = t.position() + rotation * (c.center() * t.lossyScale());
}

bool nearlyIdentity(Vec3 p, Quat q) { return glm::length(p) < 1e-5f && std::abs(std::abs(q.w) - 1.f) < 1e-6f; }

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    auto dbvt = std::make_unique<btDbvtBroadphase>();
    // Without prediction a box that moves further than its small margin in a step leaves its
    // tree leaf and is taken out and put back every step: the traffic moves half a metre a
    // step. Leaves stretched half a step along the motion keep most of them where they are.
    dbvt->setVelocityPrediction(0.5f);
    broadphase_ = std::move(dbvt);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    solver_->setRandSeed(kSolverSeed);
    world_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(bt::toBt(kGravity));
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    layersVersion_ = CollisionLayers::version();
    bodies_.reserve(64);
    colliders_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left already (objects end before systems); anything still
    // here leaves now so no Bullet object outlives the world it points into.
    for (Collider* c : std::vector<Collider*>(colliders_)) remove(*c);
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) remove(*b);
}

Rigidbody* PhysicsWorld::bodyOf(const btCollisionObject& object) {
    const int f = object.getUserIndex();
    if (!(f & kOurs)) return nullptr;
    if (f & kIsBody) return static_cast<Rigidbody*>(object.getUserPointer());
    return static_cast<Collider*>(object.getUserPointer())->attachedRigidbody();
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject& object, int childIndex) {
    const int f = object.getUserIndex();
    if (!(f & kOurs)) return nullptr;
    if (!(f & kIsBody)) return static_cast<Collider*>(object.getUserPointer());
    const auto* body = static_cast<const Rigidbody*>(object.getUserPointer());
    if (body->solids_.empty()) return nullptr;
    if (!body->compound_) return body->solids_.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(body->solids_.size())) return nullptr;
    return body->solids_[static_cast<std::size_t>(childIndex)];
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::add(Rigidbody& body) {
    if (body.world_ == this) return;
    body.world_ = this;
    body.serial_ = nextId_++;
    body.shapeDirty_ = true;
    body.stamp_ = ~std::uint64_t{0};
    bodies_.push_back(&body);
    structureChanged();
}

void PhysicsWorld::remove(Rigidbody& body) {
    if (body.world_ != this) return;
    extractBody(body);
    for (Collider* c : body.solids_)
        if (c) c->attached_ = nullptr;
    for (Collider* c : body.triggers_) {
        extractStandalone(*c);
        c->attached_ = nullptr;
    }
    body.solids_.clear();
    body.triggers_.clear();
    body.compound_.reset();
    body.world_ = nullptr;
    std::erase(bodies_, &body);
    structureChanged();
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.world_ == this) return;
    collider.world_ = this;
    collider.id_ = nextId_++;
    collider.shapeDirty_ = true;
    collider.stamp_ = ~std::uint64_t{0};
    colliders_.push_back(&collider);
    structureChanged();
}

void PhysicsWorld::remove(Collider& collider) {
    if (collider.world_ != this) return;
    contacts_.forget(collider);
    extractStandalone(collider);
    collider.standalone_.reset();
    if (Rigidbody* body = collider.attached_) {
        // The body's compound still names this collider until it is rebuilt: take it out now,
        // so a cast or a report in the meantime finds nothing rather than a stale collider.
        std::replace(body->solids_.begin(), body->solids_.end(), &collider, static_cast<Collider*>(nullptr));
        std::erase(body->triggers_, &collider);
        body->shapeDirty_ = true;
    }
    collider.attached_ = nullptr;
    collider.world_ = nullptr;
    collider.shape_.reset();
    std::erase(colliders_, &collider);
    structureChanged();
}

void PhysicsWorld::addAction(btActionInterface& action) {
    if (std::find(actions_.begin(), actions_.end(), &action) == actions_.end()) actions_.push_back(&action);
}
void PhysicsWorld::removeAction(btActionInterface& action) { std::erase(actions_, &action); }

// ---- Bullet membership --------------------------------------------------------------------

void PhysicsWorld::insertBody(Rigidbody& body) {
    if (body.bodyInWorld_) return;
    btRigidBody& rb = *body.body_;
    int flags = kOurs | kIsBody | kHasBody | (body.kinematic_ ? 0 : kDynamic);
    rb.setUserIndex(flags);
    rb.setUserIndex2(static_cast<int>(body.serial_));
    rb.setUserPointer(&body);
    body.layer_ = body.gameObject().layer();
    world_->addRigidBody(&rb, groupOf(body.layer_), maskOf(body.layer_));
    body.bodyInWorld_ = true;
}

void PhysicsWorld::extractBody(Rigidbody& body) {
    if (!body.bodyInWorld_) return;
    world_->removeRigidBody(body.body_.get());
    body.bodyInWorld_ = false;
}

int PhysicsWorld::standaloneFlags(const Collider& c) {
    int flags = kOurs | (c.isTrigger_ ? kTrigger : 0);
    if (const Rigidbody* body = c.attached_) flags |= kHasBody | (body->kinematic_ ? 0 : kDynamic);
    return flags;
}

void PhysicsWorld::insertStandalone(Collider& c) {
    if (c.standaloneInWorld_ || !c.standalone_) return;
    btRigidBody& o = *c.standalone_;
    Rigidbody* body = c.attached_;
    o.setUserIndex(standaloneFlags(c));
    o.setUserIndex2(body ? static_cast<int>(body->serial_) : 0);
    o.setUserPointer(&c);
    int cf = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.isTrigger_) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger riding on a body is moved by us every step: kinematic, never asleep.
    cf |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(cf);
    if (body) o.forceActivationState(DISABLE_DEACTIVATION);
    // The layer that counts for a body's trigger is its own object's, like any collider's.
    c.layer_ = c.gameObject().layer();
    world_->addRigidBody(&o, groupOf(c.layer_), maskOf(c.layer_));
    c.standaloneInWorld_ = true;
}

void PhysicsWorld::extractStandalone(Collider& c) {
    if (!c.standaloneInWorld_) return;
    world_->removeRigidBody(c.standalone_.get());
    c.standaloneInWorld_ = false;
}

// ---- keeping Bullet in step with the scene ------------------------------------------------

void PhysicsWorld::attachColliders() {
    // Which body each collider belongs to: the nearest body above it that is in this world.
    for (Collider* c : colliders_) {
        Rigidbody* found = nullptr;
        if (c->canBelongToBody()) {
            for (GameObject* o = &c->gameObject(); o && !found; o = o->parent())
                if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && rb->world_ == this) found = rb;
        }
        if (found != c->attached_) {
            if (c->attached_) c->attached_->shapeDirty_ = true;
            if (found) found->shapeDirty_ = true;
            extractStandalone(*c);
            c->standalone_.reset();
            c->attached_ = found;
        }
    }
    for (Rigidbody* b : bodies_) {
        b->triggers_.clear();
        std::erase(b->solids_, nullptr);
    }
    // Rebuild each body's list of solids in registration order and see whether it changed.
    static thread_local std::vector<Collider*> scratch;
    for (Rigidbody* b : bodies_) {
        scratch.clear();
        for (Collider* c : colliders_) {
            if (c->attached_ != b) continue;
            if (c->isTrigger_)
                b->triggers_.push_back(c);
            else
                scratch.push_back(c);
        }
        if (scratch != b->solids_) {
            b->solids_ = scratch;
            b->shapeDirty_ = true;
        }
    }
    // Static colliders and triggers have objects of their own; a solid collider of a body has none.
    for (Collider* c : colliders_) {
        const bool standalone = !c->attached_ || c->isTrigger_;
        if (!standalone) {
            extractStandalone(*c);
            c->standalone_.reset();
            continue;
        }
        if (c->standalone_ && c->standaloneInWorld_) {
            // The flags depend on whether it is a trigger and on its body; an object whose
            // flags still hold stays where it is in the broadphase.
            if (c->standalone_->getUserIndex() == standaloneFlags(*c) &&
                c->standalone_->getUserIndex2() == (c->attached_ ? static_cast<int>(c->attached_->serial_) : 0))
                continue;
            extractStandalone(*c);
        }
        if (!c->standalone_) c->shapeDirty_ = true;
        // A trigger of a body follows the body's Bullet object, which the bodies' sync (after
        // this) puts in place: the trigger is placed after it, by syncCollider.
        if (c->attached_) {
            c->stamp_ = c->bodyStamp_ = ~std::uint64_t{0};
            continue;
        }
        placeStandalone(*c, true);
    }
}

void PhysicsWorld::placeStandalone(Collider& c, bool teleport) {
    const Transform& t = c.gameObject().transform();
    if (!c.standaloneInWorld_) teleport = true;
    // Most static colliders never move: one stamp read says so.
    if (!teleport && !c.attached_ && !c.shapeDirty_ && c.standaloneInWorld_ && t.changeStamp() == c.stamp_) return;
    // Reading a world scale rebuilds the pose of every parent that moved; scales seldom change.
    bool rescaled = false;
    Vec3 scale = c.shapeScale_;
    if (c.shapeDirty_ || !c.standalone_ || c.scaleSeen_ != scaleEdits()) {
        scale = t.lossyScale();
        rescaled = c.shapeScale_ != scale;
        c.scaleSeen_ = scaleEdits();
    }
    if (c.shapeDirty_ || rescaled || !c.standalone_) {
        extractStandalone(c);
        c.standalone_.reset();
        c.shape_.reset();
        c.shape_ = c.makeShape(scale);
        c.shapeScale_ = scale;
        c.shapeDirty_ = false;
        if (!c.shape_) return;
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, c.shape_.get(), btVector3(0, 0, 0));
        info.m_friction = c.friction_;
        info.m_restitution = c.restitution_;
        c.standalone_ = std::make_unique<btRigidBody>(info);
        teleport = true;
    }
    btTransform pose;
    if (Rigidbody* body = c.attached_) {
        const Transform& bt_ = body->gameObject().transform();
        const std::uint64_t bodyStamp = bt_.changeStamp();
        const std::uint64_t rel = t.changeStamp() - bodyStamp;
        // Neither the body nor the trigger moved since it was put in place: a ray's sync
        // before the step already did it.
        if (!teleport && rel == c.stamp_ && bodyStamp == c.bodyStamp_) return;
        c.bodyStamp_ = bodyStamp;
        // The bodies are synced first, so the body's Bullet object is where its object is.
        const btTransform& carrier = body->body_->getWorldTransform();
        if (teleport || rel != c.stamp_) {
            Vec3 wp;
            Quat wq;
            shapePose(c, wp, wq);
            c.offset_ = carrier.inverseTimes(bt::pose(wp, wq));
            c.stamp_ = rel;
        }
        pose = carrier * c.offset_;
    } else {
        const std::uint64_t stamp = t.changeStamp();
        if (!teleport && stamp == c.stamp_) return;
        c.stamp_ = stamp;
        Vec3 p;
        Quat q;
        shapePose(c, p, q);
        pose = bt::pose(p, q);
        teleport = true;
    }
    c.standalone_->setWorldTransform(pose);
    if (teleport) c.standalone_->setInterpolationWorldTransform(pose);
    if (!c.standaloneInWorld_) {
        insertStandalone(c);
    } else if (!c.attached_ || !stepping_) {
        // The step brings the boxes of moving objects up to date itself; a cast before it
        // would look through the old box and miss a trigger moved since.
        world_->updateSingleAabb(c.standalone_.get());
    }
}

void PhysicsWorld::rebuildBody(Rigidbody& body) {
    extractBody(body);
    body.compound_.reset();
    static thread_local std::vector<Collider*> kept;
    kept.clear();
    const Transform& t = body.gameObject().transform();
    const Vec3 bodyPos = t.position();
    const Quat bodyRot = t.rotation();
    const Quat inv = glm::inverse(bodyRot);
    const Vec3 com = bodyPos + bodyRot * body.centerOfMass_;
    for (Collider* c : body.solids_) {
        if (!c) continue;
        const Vec3 scale = c->gameObject().transform().lossyScale();
        if (c->shapeDirty_ || !c->shape_ || c->shapeScale_ != scale) {
            c->shape_.reset();
            c->shape_ = c->makeShape(scale);
            c->shapeScale_ = scale;
            c->shapeDirty_ = false;
        }
        c->stamp_ = c->gameObject().transform().changeStamp() - t.changeStamp();
        if (c->shape_) kept.push_back(c);
    }
    body.solids_ = kept;

    btCollisionShape* shape = Rigidbody::emptyShape();
    if (kept.size() == 1) {
        Vec3 p;
        Quat q;
        shapePose(*kept[0], p, q);
        Vec3 lp = inv * (p - com);
        Quat lq = inv * q;
        if (nearlyIdentity(lp, lq)) {
            shape = kept[0]->shape_.get();
        }
    }
    if (shape == Rigidbody::emptyShape() && !kept.empty()) {
        body.compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(kept.size()));
        for (Collider* c : kept) {
            Vec3 p;
            Quat q;
            shapePose(*c, p, q);
            body.compound_->addChildShape(bt::pose(inv * (p - com), inv * q), c->shape_.get());
        }
        shape = body.compound_.get();
    }
    body.body_->setCollisionShape(shape);
    body.refreshMass();
    btTransform pose = bt::pose(com, bodyRot);
    body.body_->setWorldTransform(pose);
    body.body_->setInterpolationWorldTransform(pose);
    body.stamp_ = t.changeStamp();
    body.shapeDirty_ = false;
    // The body's Bullet object may sit elsewhere now (a new centre of mass): its triggers work
    // their offsets out again.
    for (Collider* c : body.triggers_) c->stamp_ = ~std::uint64_t{0};
    insertBody(body);
    body.body_->activate(true);
}

void PhysicsWorld::park(Rigidbody& body) {
    // Its triggers are made and put in place where the body is, first: a body out of the
    // simulation from its start keeps the same objects in Bullet's world as one that came and
    // went, and coming back makes nothing.
    for (Collider* c : body.triggers_)
        if (!c->standaloneInWorld_) placeStandalone(*c, true);
    btRigidBody& rb = *body.body_;
    // Far below the world, each body at a spot of its own, so parked bodies never meet.
    btTransform away = rb.getWorldTransform();
    away.setOrigin(btVector3(0, kParkedDepth, static_cast<btScalar>(body.serial_) * 40));
    rb.setWorldTransform(away);
    rb.setInterpolationWorldTransform(away);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    if (body.bodyInWorld_) world_->updateSingleAabb(&rb);
    rb.forceActivationState(ISLAND_SLEEPING);
    body.hasTarget_ = body.targetMovesRotation_ = body.hadTarget_ = false;
    body.preStepVelocity_ = Vec3(0.f);
    body.parked_ = true;
    for (Collider* c : body.triggers_) parkTrigger(*c, body);
}

void PhysicsWorld::parkTrigger(Collider& c, const Rigidbody& body) {
    if (!c.standalone_) return;
    btRigidBody& o = *c.standalone_;
    const btTransform pose = body.body_->getWorldTransform() * c.offset_;
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    if (c.standaloneInWorld_) world_->updateSingleAabb(&o);
    o.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::unpark(Rigidbody& body) {
    body.parked_ = false;
    body.body_->forceActivationState(body.kinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Where its object is now, at rest; a target given since still moves it there in this
    // step, at the speed that takes it there.
    const bool target = body.hasTarget_, rotation = body.targetMovesRotation_;
    body.teleportToObject();
    body.hasTarget_ = target;
    body.targetMovesRotation_ = rotation;
    for (Collider* c : body.triggers_) {
        if (c->standalone_) c->standalone_->forceActivationState(DISABLE_DEACTIVATION);
        c->bodyStamp_ = ~std::uint64_t{0};
    }
}

void PhysicsWorld::syncBody(Rigidbody& body, bool layersChanged) {
    if (!body.simulated_ && body.parked_ && !body.shapeDirty_ && !layersChanged &&
        body.gameObject().layer() == body.layer_) {
        body.hasTarget_ = body.targetMovesRotation_ = false;
        return;
    }
    if (body.simulated_ && body.parked_) unpark(body);
    const Transform& t = body.gameObject().transform();
    const std::uint64_t own = t.changeStamp();
    if (!body.shapeDirty_) {
        for (Collider* c : body.solids_) {
            // A collider on the body's own object cannot move relative to it.
            if (!c || c->shapeDirty_ ||
                (&c->gameObject() != &body.gameObject() &&
                 c->gameObject().transform().changeStamp() - own != c->stamp_)) {
                body.shapeDirty_ = true;
                break;
            }
        }
    }
    if (body.shapeDirty_) {
        rebuildBody(body);
    } else if (own != body.stamp_) {
        body.teleportToObject();
    }
    if (layersChanged || body.gameObject().layer() != body.layer_) {
        extractBody(body);
        insertBody(body);
    }
    btRigidBody& rb = *body.body_;
    if (body.kinematic_) {
        if (body.hasTarget_) {
            const Vec3 p = body.targetPosition_;
            Transform& moved = body.gameObject().transform();
            // Only the world pose moves: Bullet works the step's velocity out from the pose it
            // remembers, so what the kinematic body pushes feels its speed.
            if (body.targetMovesRotation_) {
                const Quat q = body.targetRotation_;
                rb.setWorldTransform(bt::pose(p + q * body.centerOfMass_, q));
                moved.setPositionAndRotation(p, q);
            } else {
                btTransform pose = rb.getWorldTransform();
                pose.setOrigin(bt::toBt(p) + pose.getBasis() * bt::toBt(body.centerOfMass_));
                rb.setWorldTransform(pose);
                moved.setPosition(p);
            }
            body.stamp_ = moved.changeStamp();
            body.hasTarget_ = false;
            body.targetMovesRotation_ = false;
            body.hadTarget_ = true;
        } else if (body.hadTarget_) {
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            body.hadTarget_ = false;
        }
    }
    body.preStepVelocity_ = bt::toGlm(rb.getLinearVelocity());
    if (!body.simulated_) park(body);
}

void PhysicsWorld::syncCollider(Collider& c, bool layersChanged, bool bodyTriggers) {
    if (c.attached_ && (!c.isTrigger_ || !bodyTriggers)) return;
    if (c.attached_ && c.attached_->parked_) {
        // Put back in the broadphase by a change of structure, it is put away again.
        if (c.standalone_ && c.standalone_->getActivationState() != ISLAND_SLEEPING) parkTrigger(c, *c.attached_);
        return;
    }
    placeStandalone(c, false);
    if (c.standaloneInWorld_ && (layersChanged || c.gameObject().layer() != c.layer_)) {
        extractStandalone(c);
        insertStandalone(c);
    }
}

void PhysicsWorld::sync(bool bodyTriggers) {
    const bool layersChanged = CollisionLayers::version() != layersVersion_;
    // A layer change is taken in by a whole sync only, so no trigger misses it.
    if (layersChanged) bodyTriggers = true;
    layersVersion_ = CollisionLayers::version();
    if (structureDirty_) {
        structureDirty_ = false;
        attachColliders();
    }
    for (Rigidbody* b : bodies_) syncBody(*b, layersChanged);
    for (Collider* c : colliders_) syncCollider(*c, layersChanged, bodyTriggers);
    syncedEdits_ = sceneEdits();
    bodyTriggersBehind_ = !bodyTriggers;
}

void PhysicsWorld::writeBack() {
    for (Rigidbody* b : bodies_) {
        if (b->kinematic_ || !b->bodyInWorld_ || !b->body_->isActive()) continue;
        const btTransform& pose = b->body_->getWorldTransform();
        const Quat q = bt::toGlm(pose.getRotation());
        const Vec3 p = bt::toGlm(pose.getOrigin()) - q * b->centerOfMass_;
        Transform& t = b->gameObject().transform();
        t.setPositionAndRotation(p, q);
        b->stamp_ = t.changeStamp();
    }
}

void PhysicsWorld::fixedStep(Scene& /*scene*/, float dt) {
    if (dt <= 0.f || stepping_) return;
    stepping_ = true;
    sync();
    for (btActionInterface* a : actions_) a->updateAction(world_.get(), dt);
    world_->stepSimulation(dt, 1, dt);
    ++steps_;
    writeBack();
    // What the step moved is where Bullet already has it: no query needs to sync for it.
    syncedEdits_ = sceneEdits();
    contacts_.collect(*dispatcher_);
    stepping_ = false;
    contacts_.deliver();
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers, const Rigidbody* ignore) {
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        log::warning("Ray cast with a position, direction or length that is not a number; nothing is hit");
        return false;
    }
    const float length = glm::length(direction);
    if (length < 1e-12f || maxDistance <= 0.f) return false;
    // Bullet works in floats: an endless ray is a long one.
    const float reach = std::min(maxDistance, 1e5f);
    const Vec3 dir = direction / length;
    // The rays of a step (wheels, near misses) ignore triggers: the traffic's triggers ride
    // along at the step's own sync rather than at each cast's.
    const bool withTriggers = triggers == QueryTriggers::Collide;
    if (!stepping_ && (sceneEdits() != syncedEdits_ || structureDirty_ ||
                       CollisionLayers::version() != layersVersion_ || (withTriggers && bodyTriggersBehind_)))
        sync(withTriggers);
    RayCallback cb;
    cb.mask = mask;
    cb.hitTriggers = triggers == QueryTriggers::Collide;
    cb.ignore = ignore ? ignore->body_.get() : nullptr;
    const btVector3 from = bt::toBt(origin);
    const btVector3 to = bt::toBt(origin + dir * reach);
    world_->rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attachedRigidbody();
    hit.bulletObject = cb.m_collisionObject;
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    btVector3 n = cb.normal;
    if (n.length2() > 0) n.normalize();
    hit.normal = bt::toGlm(n);
    return true;
}

}  // namespace bl
