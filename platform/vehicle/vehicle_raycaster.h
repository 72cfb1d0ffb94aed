#pragma once
// The wheel rays of a raycast vehicle, cast through our world: they skip the vehicle's own
// body and every trigger volume (a checkpoint or a traffic car's near-miss zone would
// otherwise lift the wheels off the road), and hit only the wheel layers.

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include "platform/physics/layers.h"

namespace bl {

class PhysicsWorld;
class Rigidbody;

class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(PhysicsWorld& world, const Rigidbody& self, LayerMask layers)
        : world_(world), self_(self), layers_(layers) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    PhysicsWorld& world_;
    const Rigidbody& self_;
    LayerMask layers_;
};

}  // namespace bl
