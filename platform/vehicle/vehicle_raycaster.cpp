#include "platform/vehicle/vehicle_raycaster.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"

namespace bl {

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const Vec3 a = bt::toGlm(from);
    const Vec3 d = bt::toGlm(to) - a;
    const float length = glm::length(d);
    RaycastHit hit;
    if (length <= 0.f || !world_.raycast(a, d, hit, length, layers_, QueryTriggers::Ignore, &self_)) return nullptr;
    // The raycast vehicle pushes back on what it stands on, which must be a rigid body (every
    // Bullet object of ours is one, static ones included).
    const btRigidBody* ground = btRigidBody::upcast(hit.bulletObject);
    if (!ground) return nullptr;
    result.m_hitPointInWorld = bt::toBt(hit.point);
    result.m_hitNormalInWorld = bt::toBt(hit.normal);
    result.m_distFraction = hit.distance / length;
    return const_cast<btRigidBody*>(ground);
}

}  // namespace bl
