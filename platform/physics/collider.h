#pragma once
// The shape of an object for physics. A collider on an object with a Rigidbody, or on one of
// its children, is part of that body (one body, one compound shape); a collider with no body
// above it is static. A trigger collider reports what enters and leaves it and pushes nothing.
//
// Layers: ray casts test each collider's own object's layer. Contacts between the solid parts
// of a body and the rest of the world go by the layer of the body's object (Bullet sees a body
// as one object); a trigger is always filed on its own object's layer.

#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class btCollisionShape;
class btRigidBody;

namespace bl {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
    BL_COMPONENT(Collider)
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// Offset of the shape in the object's own axes (scaled with the object).
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    /// The surface of a static collider: friction and bounce, combined with a body's by
    /// product as Bullet does. A low-friction wall lets a car pressed into it slide along it.
    float friction() const { return friction_; }
    float restitution() const { return restitution_; }
    void setSurface(float friction, float restitution);

    /// The body this collider belongs to, or null when it is static (or not in a world).
    Rigidbody* attachedRigidbody() const { return attached_; }
    bool inWorld() const { return world_ != nullptr; }
    /// Given when it enters a world, in order: reports between pairs are ordered by it.
    std::uint32_t id() const { return id_; }

    /// Built for the object's world scale; null when the shape cannot be made (logged).
    virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;
    /// Infinite planes and triangle meshes are for the static world only.
    virtual bool canBelongToBody() const { return true; }

protected:
    void onEnable() override;
    void onDisable() override;
    /// A derived class calls this when a field that shapes the collider changes.
    void shapeChanged();
    /// Leaves the world now (a derived destructor whose data the shape reads calls it first).
    void leaveWorld();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool isTrigger_ = false;
    Vec3 center_{0.f};
    float friction_ = 0.5f;
    float restitution_ = 0.f;

    // Kept by the world.
    PhysicsWorld* world_ = nullptr;
    Rigidbody* attached_ = nullptr;
    std::uint32_t id_ = 0;
    std::unique_ptr<btCollisionShape> shape_;
    Vec3 shapeScale_{0.f};
    /// scaleEdits() when shapeScale_ was last compared with the world scale.
    std::uint64_t scaleSeen_ = ~std::uint64_t{0};
    bool shapeDirty_ = true;
    /// Static colliders and triggers have a Bullet object of their own; solid colliders of a
    /// body are a child of the body's shape instead.
    std::unique_ptr<btRigidBody> standalone_;
    bool standaloneInWorld_ = false;
    /// The shape's pose relative to its body's Bullet object (triggers of a body follow it by
    /// this: one product a step, without asking the scene for either pose).
    btTransform offset_ = btTransform::getIdentity();
    std::uint64_t stamp_ = ~std::uint64_t{0};
    /// A trigger of a body: the body's stamp when the trigger was last put in place.
    std::uint64_t bodyStamp_ = ~std::uint64_t{0};
    int layer_ = -1;
};

}  // namespace bl
