#include "scenes/ghost_view.h"

#include <vector>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "race/ghost.h"
#include "scenes/player_vehicles.h"

namespace bl::scenes {

void addGhost(Scene& scene, const std::string& key) {
    const SaveStore* store = SaveStore::active();
    int vehicle = store ? store->getInt(keys::selectedPlayerCarIndex) : 0;
    // The seven race vehicles; the race drives the first for any other choice.
    if (vehicle < 0 || vehicle > 6) vehicle = 0;
    GameObject& look = scene.createObject("GhostCar");
    buildVehicleLook(look, playerVehicles()[static_cast<std::size_t>(vehicle)].templateName);
    // One pale see-through colour for the whole car: it reads as a ghost at a glance, and
    // draws as a handful of blended meshes.
    std::vector<Renderer*> renderers;
    look.getComponentsInChildren(renderers, true);
    const MaterialRef pale = Material::create("GhostPaint", rgba(0.7f, 0.9f, 1.f, 0.35f));
    for (Renderer* r : renderers) {
        std::vector<MaterialRef> materials(static_cast<std::size_t>(r->materialCount()), pale);
        r->setSharedMaterials(std::move(materials));
        r->castShadows = false;
    }
    // The look's colliders (a showroom's, for taps) go: the ghost touches nothing.
    std::vector<Collider*> colliders;
    look.getComponentsInChildren(colliders, true);
    for (Collider* c : colliders) scene.destroy(*c);
    look.setActive(false);
    scene.createObject("Ghost").addComponentWith<Ghost>([&](Ghost& g) {
        g.key = key;
        g.look = &look;
    });
}

}  // namespace bl::scenes
