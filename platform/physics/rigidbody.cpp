/*
 * Gives a scene object a Bullet body whose mass, pose and velocity game code can change between
 * steps. Cheap changes go straight into the Bullet body; changes to shape, simulation state or
 * kinematic targets are only recorded, and the edit counter is raised so that the world's next
 * sync takes them in. Poses are translated between the object's origin and the centre of mass,
 * which is where Bullet keeps a body's origin. Dynamic setters wake the body after a change, while
 * velocity and force calls leave a kinematic body alone.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace bl {
namespace {

// Bullet's own thresholds (0.8 m/s, 1 rad/s) would put a slowly rolling car to sleep.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// One shape is shared by all bodies without colliders. refreshMass recognises it by address, and
// no body may delete it.
btCollisionShape* Rigidbody::emptyShape() {
    static btEmptyShape shape;
    return &shape;
}

// The motion state is null, so Bullet does not carry poses to the object by itself; they are
// copied explicitly. Creating the body here lets setters work before it joins a world.
Rigidbody::Rigidbody() {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, emptyShape(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    body_->setDamping(drag_, angularDrag_);
}

// The world lists bodies by raw pointer, so this one has to leave before its Bullet body is
// destroyed.
Rigidbody::~Rigidbody() {
    if (world_) world_->remove(*this);
}

void Rigidbody::onEnable() { scene().system<PhysicsWorld>().add(*this); }

void Rigidbody::onDisable() {
    if (world_) world_->remove(*this);
}

// Only the wish is stored here; the world parks or unparks the body at its next sync, and parked_
// follows then.
void Rigidbody::setSimulated(bool on) {
    if (simulated_ == on) return;
    simulated_ = on;
    ++sceneEdits();
}

void Rigidbody::markDirty() {
    ++sceneEdits();
    shapeDirty_ = true;
}

bool Rigidbody::finiteOrLog(Vec3 v, const char* what) const {
    if (finite(v)) return true;
    log::warning(std::string("Rigidbody of ") + gameObject().name() + ": " + what + " is not a number; ignored");
    return false;
}

// Rewrites the mass, inertia, flags and gravity together, because switching between kinematic and
// dynamic touches them all. Bullet marks a body of mass 0 as static, so both flags are cleared
// before the mode is chosen.
void Rigidbody::refreshMass() {
    btRigidBody& rb = *body_;
    int flags =
        rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic_) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0.f, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet must keep taking a kinematic body's motion into account, so it may not fall
        // asleep. A plain setActivationState cannot leave this state again, hence the forced
        // change in the dynamic branch.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        // Without colliders there is no volume to compute inertia from, so the mass serves on each
        // axis: 5 kg gives (5, 5, 5).
        btVector3 inertia(mass_, mass_, mass_);
        btCollisionShape* shape = rb.getCollisionShape();
        if (shape && shape != emptyShape()) shape->calculateLocalInertia(mass_, inertia);
        rb.setMassProps(mass_, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
    rb.updateInertiaTensor();
    // Stops Bullet from overwriting this body's gravity with the world's when it is added, which
    // would undo setUseGravity(false).
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(useGravity_ && !kinematic_ ? bt::toBt(PhysicsWorld::kGravity) : btVector3(0, 0, 0));
    rb.setDamping(drag_, angularDrag_);
}

void Rigidbody::setMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.f) {
        log::warning("Rigidbody of " + gameObject().name() + ": mass " + std::to_string(mass) +
                     " is not a positive number; the mass stays " + std::to_string(mass_));
        return;
    }
    mass_ = mass;
    refreshMass();
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // A target belongs to the mode it was given in, so a pending move must not survive the switch.
    hasTarget_ = hadTarget_ = false;
    refreshMass();
    if (world_ && bodyInWorld_) {
        // Which pairs are worth keeping depends on it: the world files the body again.
        world_->extractBody(*this);
        world_->insertBody(*this);
        world_->structureChanged();
    }
    body_->activate(true);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    refreshMass();
}

void Rigidbody::setDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.f) return;
    drag_ = drag;
    body_->setDamping(drag_, angularDrag_);
}

void Rigidbody::setAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.f) return;
    angularDrag_ = drag;
    body_->setDamping(drag_, angularDrag_);
}

// The shape is laid out around the centre of mass, so moving the centre requires a rebuild, left
// to the next sync.
void Rigidbody::setCenterOfMass(Vec3 local) {
    if (!finiteOrLog(local, "centre of mass")) return;
    centerOfMass_ = local;
    markDirty();
}

// The offset is rotated but not scaled. With the object at (10, 0, 0), turned 90 degrees about y,
// a centre of (1, 0, 0) lies at (10, 0, -1).
Vec3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = gameObject().transform();
    return t.position() + t.rotation() * centerOfMass_;
}

Vec3 Rigidbody::position() const { return gameObject().transform().position(); }
Quat Rigidbody::rotation() const { return gameObject().transform().rotation(); }

void Rigidbody::teleportToObject() {
    const Transform& t = gameObject().transform();
    const Quat q = t.rotation();
    btTransform pose = bt::pose(t.position() + q * centerOfMass_, q);
    body_->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two poses;
    // leaving the old one would turn the jump into a huge velocity.
    body_->setInterpolationWorldTransform(pose);
    stamp_ = t.changeStamp();
    hasTarget_ = false;
    if (world_ && bodyInWorld_) {
        // Refreshes the broadphase box now, so the body can be found at its new place before the
        // next step.
        world_->bullet().updateSingleAabb(body_.get());
        body_->activate(true);
    }
}

void Rigidbody::setPosition(Vec3 p) {
    if (!finiteOrLog(p, "position")) return;
    gameObject().transform().setPosition(p);
    teleportToObject();
}

void Rigidbody::setRotation(Quat q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        log::warning("Rigidbody of " + gameObject().name() + ": rotation is not a number; ignored");
        return;
    }
    gameObject().transform().setRotation(q);
    teleportToObject();
}

void Rigidbody::movePosition(Vec3 p) {
    if (!finiteOrLog(p, "position")) return;
    if (!kinematic_) {
        setPosition(p);
        return;
    }
    targetPosition_ = p;
    hasTarget_ = true;
    ++sceneEdits();
}

void Rigidbody::moveRotation(Quat q) {
    if (!kinematic_) {
        setRotation(q);
        return;
    }
    // A rotation alone holds the current position, whereas a position given earlier by
    // movePosition is kept and both are reached together.
    if (!hasTarget_) targetPosition_ = position();
    targetRotation_ = glm::normalize(q);
    targetMovesRotation_ = true;
    hasTarget_ = true;
    ++sceneEdits();
}

Vec3 Rigidbody::velocity() const { return bt::toGlm(body_->getLinearVelocity()); }

void Rigidbody::setVelocity(Vec3 v) {
    if (kinematic_ || !finiteOrLog(v, "velocity")) return;
    body_->setLinearVelocity(bt::toBt(v));
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return bt::toGlm(body_->getAngularVelocity()); }

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (kinematic_ || !finiteOrLog(w, "angular velocity")) return;
    body_->setAngularVelocity(bt::toBt(w));
    body_->activate(true);
}

// Adds the spin's share, angular velocity cross lever arm. Moving at (0, 0, 10) and spinning at
// (0, 2, 0), a point 1 m along x from the centre has (0, 0, 8).
Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// Forces act over the next step, while impulses change the velocity at once. The last two modes
// multiply by mass to cancel Bullet's division: at 1000 kg, an acceleration of 3 becomes 3000 N.
void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (kinematic_ || !finiteOrLog(force, "force")) return;
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(bt::toBt(force)); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(bt::toBt(force)); break;
        case ForceMode::Acceleration: body_->applyCentralForce(bt::toBt(force * mass_)); break;
        case ForceMode::VelocityChange: body_->applyCentralImpulse(bt::toBt(force * mass_)); break;
    }
    body_->activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (kinematic_ || !finiteOrLog(force, "force") || !finiteOrLog(worldPoint, "force position")) return;
    // Bullet expects the lever arm from the centre of mass, not a world point.
    const btVector3 rel = bt::toBt(worldPoint - worldCenterOfMass());
    const float scale = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? mass_ : 1.f;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body_->applyForce(bt::toBt(force * scale), rel);
    else
        body_->applyImpulse(bt::toBt(force * scale), rel);
    body_->activate(true);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (kinematic_ || !finiteOrLog(torque, "torque")) return;
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(bt::toBt(torque)); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(bt::toBt(torque)); break;
        // Per unit of inertia: scale by the inverse inertia's inverse along each world axis.
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            const btMatrix3x3& invI = body_->getInvInertiaTensorWorld();
            btVector3 t = bt::toBt(torque);
            // Inverting the inverse gives the inertia tensor, so the requested angular
            // acceleration comes out whatever the body's build. The drift assist relies on this:
            // wanting 1.6 rad/s at 0.6 with gain 8 asks for 8 rad/s². A singular tensor cannot be
            // inverted, so mass stands in.
            btVector3 scaled = invI.determinant() != 0 ? invI.inverse() * t : t * mass_;
            if (mode == ForceMode::Acceleration)
                body_->applyTorque(scaled);
            else
                body_->applyTorqueImpulse(scaled);
            break;
        }
    }
    body_->activate(true);
}

// A body that is merely about to fall asleep still counts as awake.
bool Rigidbody::isSleeping() const { return !kinematic_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::sleep() {
    if (kinematic_) return;
    // Clearing both velocities keeps the body from resuming its old motion when it is woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (kinematic_) return;
    body_->activate(true);
}

}  // namespace bl
