#pragma once
// A game's Bullet world rebuilt in plain Bullet over the game's own shapes, for benchmarks that
// price a whole frame against the physics it cannot do without: same shapes, poses, masses,
// filters and broadphase prediction; every pose the game produced is replayed into the clone
// before its step, so both sides step the very same scene.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace bench {

/// A pose of one collision object, as the game left it after a frame.
struct Pose {
    btTransform transform;
    btVector3 linear, angular;
};

/// The game's world, rebuilt in plain Bullet over the game's own shapes.
class Clone {
public:
    explicit Clone(btDiscreteDynamicsWorld& source) {
        broadphase_.setVelocityPrediction(0.5f);
        solver_.setRandSeed(1);
        world_.setGravity(source.getGravity());
        world_.setForceUpdateAllAabbs(source.getForceUpdateAllAabbs());
        const auto& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : 1;
            const int mask = proxy ? proxy->m_collisionFilterMask : -1;
            if (const btRigidBody* rb = btRigidBody::upcast(o)) {
                const btScalar inverse = rb->getInvMass();
                btVector3 inertia = rb->getInvInertiaDiagLocal();
                for (int k = 0; k < 3; ++k) inertia[k] = inertia[k] > 0 ? 1 / inertia[k] : 0;
                btRigidBody::btRigidBodyConstructionInfo info(inverse > 0 ? 1 / inverse : 0, nullptr,
                                                              const_cast<btCollisionShape*>(rb->getCollisionShape()),
                                                              inertia);
                info.m_startWorldTransform = rb->getWorldTransform();
                info.m_friction = rb->getFriction();
                info.m_restitution = rb->getRestitution();
                info.m_linearDamping = rb->getLinearDamping();
                info.m_angularDamping = rb->getAngularDamping();
                auto body = std::make_unique<btRigidBody>(info);
                body->setCollisionFlags(rb->getCollisionFlags());
                body->setActivationState(rb->getActivationState());
                body->setGravity(rb->getGravity());
                body->setLinearVelocity(rb->getLinearVelocity());
                body->setAngularVelocity(rb->getAngularVelocity());
                world_.addRigidBody(body.get(), group, mask);
                objects_.push_back(std::move(body));
            } else {
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
                object->setWorldTransform(o->getWorldTransform());
                object->setCollisionFlags(o->getCollisionFlags());
                world_.addCollisionObject(object.get(), group, mask);
                objects_.push_back(std::move(object));
            }
        }
    }
    ~Clone() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    std::size_t size() const { return objects_.size(); }

    /// Puts every object where the game had it, then steps.
    void step(const Pose* poses, double dt) {
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            btCollisionObject& o = *objects_[i];
            o.setWorldTransform(poses[i].transform);
            if (btRigidBody* rb = btRigidBody::upcast(&o); rb && !rb->isStaticOrKinematicObject()) {
                rb->setLinearVelocity(poses[i].linear);
                rb->setAngularVelocity(poses[i].angular);
            }
        }
        world_.stepSimulation(static_cast<btScalar>(dt), 1, static_cast<btScalar>(dt));
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

inline void capture(btDiscreteDynamicsWorld& world, Pose* into, std::size_t count) {
    const auto& objects = world.getCollisionObjectArray();
    for (std::size_t i = 0; i < count && static_cast<int>(i) < objects.size(); ++i) {
        const btCollisionObject* o = objects[static_cast<int>(i)];
        into[i].transform = o->getWorldTransform();
        if (const btRigidBody* rb = btRigidBody::upcast(o)) {
            into[i].linear = rb->getLinearVelocity();
            into[i].angular = rb->getAngularVelocity();
        } else {
            into[i].linear = into[i].angular = btVector3(0, 0, 0);
        }
    }
}

}  // namespace bench
