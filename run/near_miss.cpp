// Two short rays to the sides remember the traffic car alongside; when a ray comes free at
// speed the pass is a near miss. A long ray ahead lets the high beams move the car in front out
// of the way. The rays are cast against the traffic's own lane index, which knows every car's
// box whether the car has a body in the physics or not; the physics world's cast is kept for
// a scene without the traffic and to check the two against each other.

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/run_settings.h"
#include "platform/traffic/traffic_car.h"
#include "platform/traffic/traffic_spawner.h"
#include "platform/vehicle/vehicle_controller.h"
#include "run/player_handler.h"

namespace bl {

GameObject* Quelm_PlayerHandler::trafficAlong(Vec3 origin, Vec3 direction, float length) {
    if (!rayThroughPhysics) {
        if (!traffic_ && !trafficLooked_) {
            traffic_ = Ref<TrafficSpawner>(scene().findObjectOfType<TrafficSpawner>());
            trafficLooked_ = true;
        }
        if (const TrafficSpawner* spawner = traffic_.get()) {
            float distance = 0.f;
            const TrafficCar* car = spawner->castRay(origin, direction, length, distance);
            return car ? &car->gameObject() : nullptr;
        }
    }
    RaycastHit hit;
    PhysicsWorld& physics = scene().system<PhysicsWorld>();
    const LayerMask traffic = static_cast<LayerMask>(RunSettings::instance().trafficCarsLayer);
    if (!physics.raycast(origin, direction, hit, length, traffic, QueryTriggers::Ignore, rigid.get())) return nullptr;
    if (Transform* t = hit.transform()) return &t->gameObject();
    return hit.gameObject();
}

void Quelm_PlayerHandler::CheckNearMisshere() {
    VehicleController* vc = carController.get();
    const Transform* com = vc ? vc->centerOfMass.get() : nullptr;
    const Vec3 origin = com ? com->position() : transform().position();
    const Vec3 right = transform().right();

    checkSide(0, origin, -right);
    checkSide(1, origin, right);

    // The long ray ahead only matters to a flash of the high beams.
    if (!vc || !vc->highBeamHeadlightsOn) return;
    if (GameObject* ahead = trafficAlong(origin, transform().forward(), kForwardRayLength))
        ahead->sendMessage("ChangeLines");
}

void Quelm_PlayerHandler::checkSide(int side, Vec3 origin, Vec3 direction) {
    std::string& name = side == 0 ? currentTrafficCarNameLeft : currentTrafficCarNameRight;
    bool& remembered = side == 0 ? hasCarLeft_ : hasCarRight_;

    if (const GameObject* o = trafficAlong(origin, direction, kSideRayLength)) {
        name.assign(o->name());
        remembered = true;
        return;
    }
    if (remembered && speed > static_cast<float>(minimumSpeedForGainScore())) {
        combo += 1;
        nearMisses += 1;
        comboTime = 0.f;
        if (combo >= maxCombo) maxCombo = combo;
        const float points = std::clamp(static_cast<float>(combo) / kComboDivisor, kMinPointsFactor, kMaxPointsFactor) *
                             kPointsPerFactor;
        score += points;
        OnNearMiss.invoke(*this, static_cast<int>(points), side);
    }
    remembered = false;
    name.clear();
}

}  // namespace bl
