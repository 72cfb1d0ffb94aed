/*
 * Puts the highway grip on a player's vehicle as it spawns, by listening to the spawn event while
 * enabled.
 */
#include "run/highway_steering.h"

#include "platform/engine/game_object.h"
#include "platform/traffic/run_views.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

void HighwaySteering::onEnable() {
    spawned_ = PlayerRunView::OnPlayerSpawned.subscribe(*this, [this](PlayerRunView& player) {
        auto* vehicle = player.gameObject().getComponentInParent<VehicleController>();
        if (!vehicle) return;
        // Entries without a positive grip are skipped; if two share a name, the later one wins.
        for (const Grip& g : grips)
            if (vehicle->gameObject().name() == g.vehicle && g.lateralGrip > 0.f) vehicle->lateralGrip = g.lateralGrip;
    });
}

void HighwaySteering::onDisable() { PlayerRunView::OnPlayerSpawned.unsubscribe(spawned_); }

}  // namespace bl
