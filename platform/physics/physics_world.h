#pragma once
// One Bullet world per scene, stepped once per fixed step (0.02 s of scaled time; none while
// time is stopped). Before a step it takes in what code changed (bodies added, objects moved,
// layers); after it, objects follow their bodies and contacts are reported. The solver's seed is
// fixed and every list is kept in the order things were added, so the same scene and inputs
// give the same run.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/scene_system.h"
#include "platform/engine/transform.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/layers.h"
#include "platform/physics/raycast_hit.h"

class btActionInterface;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace bl {

class Collider;
class Rigidbody;
class Scene;

class PhysicsWorld : public SceneSystem {
public:
    static constexpr Vec3 kGravity{0.f, -9.81f, 0.f};

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(Scene& scene, float dt) override;
    /// Physics runs before the other systems of a fixed step.
    int order() const override { return -100; }

    /// The nearest hit along the ray within maxDistance on the layers of mask; false when
    /// nothing is hit (or the ray is not finite, logged). `ignore` skips one body (a vehicle's
    /// own chassis).
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e30f,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore,
                 const Rigidbody* ignore = nullptr);

    /// The actions run at every step (for a benchmark that rebuilds the world elsewhere).
    const std::vector<btActionInterface*>& actions() const { return actions_; }

    /// Brings Bullet up to date with the scene (also done before each step and each cast).
    /// Without bodyTriggers the triggers riding on bodies stay where the last whole sync put
    /// them: a cast that ignores triggers does not need them, and the step puts them in place.
    void sync(bool bodyTriggers = true);

    /// Actions (the raycast vehicle) run at every step, after the world has taken in the
    /// scene's changes and before Bullet integrates, so the impulses they apply move the bodies
    /// in that same step (Bullet's own actions run after integration and leave the velocity read
    /// after a step off by what they added). The caller owns them.
    void addAction(btActionInterface& action);
    void removeAction(btActionInterface& action);

    btDiscreteDynamicsWorld& bullet() { return *world_; }
    std::int64_t stepCount() const { return steps_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }

    /// What a Bullet object stands for (null for objects that are not ours).
    static Rigidbody* bodyOf(const btCollisionObject& object);
    static Collider* colliderOf(const btCollisionObject& object, int childIndex);

private:
    friend class Rigidbody;
    friend class Collider;

    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void structureChanged() {
        structureDirty_ = true;
        ++sceneEdits();
    }

    void attachColliders();
    void rebuildBody(Rigidbody& body);
    void placeStandalone(Collider& collider, bool teleport);
    void insertBody(Rigidbody& body);
    void extractBody(Rigidbody& body);
    static int standaloneFlags(const Collider& collider);
    void insertStandalone(Collider& collider);
    void extractStandalone(Collider& collider);
    void syncBody(Rigidbody& body, bool layersChanged);
    /// Puts a body out of the simulation away, asleep, and brings it back.
    void park(Rigidbody& body);
    void parkTrigger(Collider& trigger, const Rigidbody& body);
    void unpark(Rigidbody& body);
    void syncCollider(Collider& collider, bool layersChanged, bool bodyTriggers);
    void writeBack();

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    ContactTracker contacts_;

    std::vector<btActionInterface*> actions_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::uint32_t nextId_ = 1;
    bool structureDirty_ = false;
    std::uint64_t layersVersion_ = 0;
    /// sceneEdits() when the last sync ended: a query with nothing changed since needs none.
    std::uint64_t syncedEdits_ = ~std::uint64_t{0};
    /// The last sync left the triggers of bodies behind.
    bool bodyTriggersBehind_ = false;
    std::int64_t steps_ = 0;
    bool stepping_ = false;
};

}  // namespace bl
