// Two short rays to the sides remember the traffic car alongside; when a ray comes
// free at speed the pass is a near miss. A long ray ahead lets the high beams move the car in
// front out of the way.

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/run_settings.h"
#include "platform/vehicle/vehicle_controller.h"
#include "run/player_handler.h"

namespace bl {

void Quelm_PlayerHandler::CheckNearMisshere() {
    VehicleController* vc = carController.get();
    const Transform* com = vc ? vc->centerOfMass.get() : nullptr;
    const Vec3 origin = com ? com->position() : transform().position();
    const Vec3 right = transform().right();

    checkSide(0, origin, -right);
    checkSide(1, origin, right);

    // The long ray ahead only matters to a flash of the high beams, and it is the dearest of the three.
    if (!vc || !vc->highBeamHeadlightsOn) return;
    RaycastHit hit;
    PhysicsWorld& physics = scene().system<PhysicsWorld>();
    const LayerMask traffic = static_cast<LayerMask>(RunSettings::instance().trafficCarsLayer);
    if (physics.raycast(origin, transform().forward(), hit, kForwardRayLength, traffic, QueryTriggers::Ignore,
                        rigid.get())) {
        if (Transform* t = hit.transform()) t->gameObject().sendMessage("ChangeLines");
    }
}

void Quelm_PlayerHandler::checkSide(int side, Vec3 origin, Vec3 direction) {
    std::string& name = side == 0 ? currentTrafficCarNameLeft : currentTrafficCarNameRight;
    bool& remembered = side == 0 ? hasCarLeft_ : hasCarRight_;

    RaycastHit hit;
    PhysicsWorld& physics = scene().system<PhysicsWorld>();
    const LayerMask traffic = static_cast<LayerMask>(RunSettings::instance().trafficCarsLayer);
    if (physics.raycast(origin, direction, hit, kSideRayLength, traffic, QueryTriggers::Ignore, rigid.get())) {
        if (const GameObject* o = hit.gameObject()) name.assign(o->name());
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
