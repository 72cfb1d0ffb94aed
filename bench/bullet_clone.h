#pragma once
// A game's Bullet world rebuilt in plain Bullet over the game's own shapes, for benchmarks that
// price a whole frame against the physics it cannot do without: same shapes, poses, masses,
// filters and broadphase prediction; every pose the game produced is replayed into the clone
// before its step, so both sides step the very same scene. Raycast vehicles are rebuilt as
// Bullet's own, their wheels' engine force, brake and steering replayed too: the wheel rays are
// Bullet's work on both sides.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

/// A pose of one collision object, as the game left it after a frame.
struct Pose {
    btTransform transform;
    btVector3 linear, angular;
};

/// What a frame set on one wheel.
struct WheelInput {
    btScalar engine = 0, brake = 0, steering = 0;
};

/// The nearest solid hit that is not the vehicle's own chassis, as a raycast vehicle needs.
class ChassisBlindRaycaster : public btVehicleRaycaster {
public:
    ChassisBlindRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject& skip)
                : ClosestRayResultCallback(a, b), skip_(skip) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != &skip_ && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
            }
            const btCollisionObject& skip_;
        } callback(from, to, chassis_);
        world_.rayTest(from, to, callback);
        if (!callback.hasHit()) return nullptr;
        btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(callback.m_collisionObject));
        if (!body) return nullptr;
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return body;
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
};

/// The game's world, rebuilt in plain Bullet over the game's own shapes.
class Clone {
public:
    /// vehicles: the game's raycast vehicles (the actions its world runs), rebuilt on the
    /// clones of their chassis.
    explicit Clone(btDiscreteDynamicsWorld& source, const std::vector<btActionInterface*>& actions = {}) {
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
        for (btActionInterface* action : actions) {
            auto* vehicle = dynamic_cast<btRaycastVehicle*>(action);
            if (!vehicle) continue;
            const int index = objects.findLinearSearch(vehicle->getRigidBody());
            if (index >= objects.size()) continue;
            auto* chassis = btRigidBody::upcast(objects_[static_cast<std::size_t>(index)].get());
            chassis->setActivationState(DISABLE_DEACTIVATION);
            raycasters_.push_back(std::make_unique<ChassisBlindRaycaster>(world_, *chassis));
            btRaycastVehicle::btVehicleTuning tuning;
            auto copy = std::make_unique<btRaycastVehicle>(tuning, chassis, raycasters_.back().get());
            copy->setCoordinateSystem(vehicle->getRightAxis(), vehicle->getUpAxis(), vehicle->getForwardAxis());
            for (int w = 0; w < vehicle->getNumWheels(); ++w) {
                const btWheelInfo& info = vehicle->getWheelInfo(w);
                tuning.m_suspensionStiffness = info.m_suspensionStiffness;
                tuning.m_suspensionCompression = info.m_wheelsDampingCompression;
                tuning.m_suspensionDamping = info.m_wheelsDampingRelaxation;
                tuning.m_maxSuspensionTravelCm = info.m_maxSuspensionTravelCm;
                tuning.m_frictionSlip = info.m_frictionSlip;
                tuning.m_maxSuspensionForce = info.m_maxSuspensionForce;
                btWheelInfo& made =
                    copy->addWheel(info.m_chassisConnectionPointCS, info.m_wheelDirectionCS, info.m_wheelAxleCS,
                                   info.m_suspensionRestLength1, info.m_wheelsRadius, tuning, info.m_bIsFrontWheel);
                made.m_rollInfluence = info.m_rollInfluence;
            }
            world_.addAction(copy.get());
            sources_.push_back(vehicle);
            vehicles_.push_back(std::move(copy));
        }
    }
    ~Clone() {
        for (auto& v : vehicles_) world_.removeAction(v.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    std::size_t size() const { return objects_.size(); }
    /// The clone of the game's collision object at the same place in its world's list.
    btCollisionObject& object(std::size_t i) { return *objects_[i]; }
    std::size_t wheelCount() const {
        std::size_t n = 0;
        for (const btRaycastVehicle* v : sources_) n += static_cast<std::size_t>(v->getNumWheels());
        return n;
    }
    /// What the game's vehicles set on their wheels in the frame just run.
    void captureWheels(WheelInput* into) const {
        for (const btRaycastVehicle* v : sources_)
            for (int w = 0; w < v->getNumWheels(); ++w, ++into) {
                const btWheelInfo& info = v->getWheelInfo(w);
                *into = {info.m_engineForce, info.m_brake, info.m_steering};
            }
    }

    /// Puts every object where the game had it, sets the wheels as the game's next frame did,
    /// then steps.
    void step(const Pose* poses, const WheelInput* wheels, double dt) {
        for (auto& v : vehicles_)
            for (int w = 0; w < v->getNumWheels(); ++w, ++wheels) {
                btWheelInfo& info = v->getWheelInfo(w);
                info.m_engineForce = wheels->engine;
                info.m_brake = wheels->brake;
                info.m_steering = wheels->steering;
            }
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
    std::vector<std::unique_ptr<ChassisBlindRaycaster>> raycasters_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
    std::vector<const btRaycastVehicle*> sources_;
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

/// The game's frames timed against the clone's steps over the same poses, in rounds: a round of
/// game frames (each one fixed step long), the poses and wheel inputs captured after each, then
/// the clone stepped over the poses those frames started from. Both sides are timed apart and
/// summed, so a busy machine slows both alike.
class CloneRounds {
public:
    CloneRounds(btDiscreteDynamicsWorld& world, Clone& clone, int round)
        : world_(world),
          clone_(clone),
          round_(round),
          count_(clone.size()),
          wheelCount_(clone.wheelCount()),
          // round + 1 of each: the one before the round's first frame, then one after each frame.
          poses_(static_cast<std::size_t>(round + 1) * count_),
          wheels_(static_cast<std::size_t>(round + 1) * wheelCount_) {
        capture(world_, poses_.data(), count_);
    }

    /// Runs after every capture (and at once on the one already taken): a bench that steps in
    /// the clone what the game keeps outside its world writes those poses there.
    void setAfterCapture(std::function<void(Pose*)> f) {
        afterCapture_ = std::move(f);
        if (afterCapture_) afterCapture_(poses_.data());
    }

    /// One round; frame() runs one game frame, and allocations is the program's counter.
    template <class Frame>
    void run(Frame&& frame, double step, const std::atomic<std::size_t>& allocations) {
        using Clock = std::chrono::steady_clock;
        for (int f = 0; f < round_; ++f) {
            const std::size_t before = allocations.load();
            const auto a = Clock::now();
            frame();
            frameTime_ += Clock::now() - a;
            allocations_ += allocations.load() - before;
            capture(world_, poses_.data() + static_cast<std::size_t>(f + 1) * count_, count_);
            if (afterCapture_) afterCapture_(poses_.data() + static_cast<std::size_t>(f + 1) * count_);
            clone_.captureWheels(wheels_.data() + static_cast<std::size_t>(f + 1) * wheelCount_);
        }
        const auto b = Clock::now();
        for (int f = 0; f < round_; ++f)
            clone_.step(poses_.data() + static_cast<std::size_t>(f) * count_,
                        wheels_.data() + static_cast<std::size_t>(f + 1) * wheelCount_, step);
        bulletTime_ += Clock::now() - b;
        std::copy(poses_.end() - static_cast<std::ptrdiff_t>(count_), poses_.end(), poses_.begin());
        frames_ += round_;
    }

    double frames() const { return static_cast<double>(std::max(1L, frames_)); }
    double frameMicros() const { return std::chrono::duration<double, std::micro>(frameTime_).count() / frames(); }
    double bulletMicros() const { return std::chrono::duration<double, std::micro>(bulletTime_).count() / frames(); }
    double ratio() const { return bulletMicros() > 0 ? frameMicros() / bulletMicros() : 0.0; }
    double allocationsPerFrame() const { return static_cast<double>(allocations_) / frames(); }
    std::size_t objects() const { return count_; }
    std::size_t wheels() const { return wheelCount_; }

private:
    btDiscreteDynamicsWorld& world_;
    Clone& clone_;
    int round_;
    std::size_t count_, wheelCount_;
    std::vector<Pose> poses_;
    std::vector<WheelInput> wheels_;
    std::function<void(Pose*)> afterCapture_;
    std::chrono::steady_clock::duration frameTime_{}, bulletTime_{};
    std::size_t allocations_ = 0;
    long frames_ = 0;
};

/// The counters every benchmark of frames over the clone reports, into its state's counters;
/// steps is how many physics steps the game made while the rounds ran.
template <class Counters>
void reportRounds(Counters& counters, const CloneRounds& rounds, double steps) {
    counters["frame_us"] = rounds.frameMicros();
    counters["bullet_us"] = rounds.bulletMicros();
    counters["ratio"] = rounds.ratio();
    counters["allocs_per_frame"] = rounds.allocationsPerFrame();
    counters["objects"] = static_cast<double>(rounds.objects());
    counters["wheels"] = static_cast<double>(rounds.wheels());
    counters["steps_per_frame"] = steps / rounds.frames();
}

}  // namespace bench
