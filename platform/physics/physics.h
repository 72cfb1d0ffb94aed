#pragma once
// Queries against the physics world of the active scene, for components that do not hold a
// scene of their own at hand. Everything here forwards to that scene's PhysicsWorld.

#include "platform/physics/layers.h"
#include "platform/physics/raycast_hit.h"

namespace bl {

class PhysicsWorld;
class Scene;

class Physics {
public:
    /// The world of the scene, made on first use.
    static PhysicsWorld& world(Scene& scene);
    /// The world of the active scene of the current engine, or null when there is none.
    static PhysicsWorld* activeWorld();

    /// The nearest hit within maxDistance on the layers of mask, skipping trigger volumes unless
    /// asked. False when nothing is hit or there is no active scene.
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e30f,
                        LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    /// Whether anything is hit at all.
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = 1e30f, LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
};

}  // namespace bl
