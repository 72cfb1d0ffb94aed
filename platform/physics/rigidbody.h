#pragma once
// A body that physics moves: gravity, contacts, forces. Its colliders are those on its object
// and on its children (down to the next body). The body follows its object when code moves
// the object (a teleport: the velocity is kept), and the object follows the body after every
// physics step. A kinematic body moves only where code puts it; it pushes dynamic bodies and
// is never pushed. Setting a kinematic body's velocity has no effect; movePosition and
// moveRotation give it a velocity for the step that takes it there.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace bl {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

class Rigidbody : public Component {
    BL_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    /// Values of 0 or less, or not finite, are refused with a log line.
    void setMass(float mass);
    bool isKinematic() const { return kinematic_; }
    /// Turning kinematic stops the body where it is (its velocity is dropped).
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// Linear and angular damping, per second (0 none).
    float drag() const { return drag_; }
    float angularDrag() const { return angularDrag_; }
    void setDrag(float drag);
    void setAngularDrag(float drag);
    /// Centre of mass in the object's own axes (unscaled metres). A low centre keeps a vehicle
    /// upright.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vec3 local);
    Vec3 worldCenterOfMass() const;

    /// The object's pose. Setting either moves the body (and the object) at once.
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    /// A kinematic body moves there during the next step, with the velocity that takes it
    /// there; a dynamic body is teleported.
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    /// World velocity of the centre of mass, metres per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// Radians per second about world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    /// The velocity it had as the last step began (a kinematic body's: the one of that step),
    /// which is what an impact in that step is measured with.
    Vec3 velocityBeforeStep() const { return kinematic_ ? velocity() : preStepVelocity_; }
    /// Velocity of a world point moving with the body.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    /// A body taken out of the simulation waits asleep far below the world, its triggers with
    /// it: nothing meets it, casts miss it and a step spends next to nothing on it, while code
    /// moves its object as plain data (a target given meanwhile is dropped). Back in, it is put
    /// where its object is, at rest. It stays in Bullet's world all the while, so coming and
    /// going allocates nothing.
    bool isSimulated() const { return simulated_; }
    void setSimulated(bool on);

    bool inWorld() const { return world_ != nullptr; }
    /// The colliders that make up the shape, in the order of the compound's children.
    const std::vector<Collider*>& colliders() const { return solids_; }
    /// For the packages built on Bullet (the vehicle). It exists from the start; it takes part
    /// in a world only while inWorld().
    btRigidBody* bulletBody() const { return body_.get(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    void refreshMass();
    void markDirty();
    /// Puts the Bullet body where the object now is, keeping a dynamic body's velocity.
    void teleportToObject();
    /// The shape of a body without colliders (it still falls and can be pushed by forces).
    static btCollisionShape* emptyShape();
    bool finiteOrLog(Vec3 v, const char* what) const;

    float mass_ = 1.f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    Vec3 centerOfMass_{0.f};

    // Kept by the world.
    PhysicsWorld* world_ = nullptr;
    std::uint32_t serial_ = 0;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> solids_;
    std::vector<Collider*> triggers_;
    bool shapeDirty_ = true;
    bool bodyInWorld_ = false;
    std::uint64_t stamp_ = ~std::uint64_t{0};
    int layer_ = -1;
    bool hasTarget_ = false;
    bool targetMovesRotation_ = false;
    Vec3 targetPosition_{0.f};
    Quat targetRotation_{1.f, 0.f, 0.f, 0.f};
    bool hadTarget_ = false;
    /// Velocities just before the current step, for the relative velocity of new contacts.
    Vec3 preStepVelocity_{0.f};
    bool simulated_ = true;
    /// Out of the simulation and put away by the world (it follows simulated_ at the next sync).
    bool parked_ = false;
};

}  // namespace bl
