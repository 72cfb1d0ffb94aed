/*
 * Ties a collider to the physics world: enabling adds it, disabling or destroying it takes it out,
 * and the setters store a value and raise dirty flags without touching Bullet objects themselves.
 */
#include "platform/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"

namespace bl {

Collider::Collider() = default;

Collider::~Collider() { leaveWorld(); }

void Collider::leaveWorld() {
    if (world_) world_->remove(*this);
}

void Collider::onEnable() { scene().system<PhysicsWorld>().add(*this); }

void Collider::onDisable() { leaveWorld(); }

void Collider::shapeChanged() {
    ++sceneEdits();
    shapeDirty_ = true;
    // A solid collider is part of its body's compound shape, so the body is marked too.
    if (attached_) attached_->shapeDirty_ = true;
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
    // A trigger has its own Bullet object while a body's solid collider is a child of the body's
    // shape, so a new shape alone is not enough.
    if (world_) world_->structureChanged();
}

void Collider::setCenter(Vec3 center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return;
    center_ = center;
    shapeChanged();
}

void Collider::setSurface(float friction, float restitution) {
    if (!std::isfinite(friction) || !std::isfinite(restitution)) return;
    friction_ = std::max(0.f, friction);
    restitution_ = std::clamp(restitution, 0.f, 1.f);
    shapeChanged();
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// For a collider on a child of a body this gives the body's transform, while gameObject still
// gives the child.
Transform* RaycastHit::transform() const {
    if (rigidbody) return &rigidbody->gameObject().transform();
    return collider ? &collider->gameObject().transform() : nullptr;
}

}  // namespace bl
