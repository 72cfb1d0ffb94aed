/*
 * Finds the PhysicsWorld of a given scene, or of the current engine's active scene, and passes ray
 * casts on to it.
 */
#include "platform/physics/physics.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace bl {

PhysicsWorld& Physics::world(Scene& scene) { return scene.system<PhysicsWorld>(); }

PhysicsWorld* Physics::activeWorld() {
    Engine* e = Engine::current();
    if (!e || !e->hasScene()) return nullptr;
    return &e->activeScene().system<PhysicsWorld>();
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    PhysicsWorld* w = activeWorld();
    // Without an active world this is false and hit is left untouched, so read hit only after a
    // true result.
    return w && w->raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, mask, triggers);
}

}  // namespace bl
