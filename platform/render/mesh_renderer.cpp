/*
 * Keeps a renderer's material slots and lists the renderer in its scene's RenderWorld while it is
 * enabled. The world holds plain pointers, so onEnable and onDisable must stay paired. The slots
 * hold shared materials until material() swaps the first for a private clone.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/render/render_world.h"

namespace bl {

void Renderer::setSharedMaterial(MaterialRef material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
}

MaterialRef Renderer::sharedMaterialAt(int index) const {
    if (index < 0 || index >= materialCount()) {
        log::warning("Renderer on " + gameObject().name() + " has no material " + std::to_string(index) + " (it has " +
                     std::to_string(materials_.size()) + ")");
        return nullptr;
    }
    return materials_[static_cast<std::size_t>(index)];
}

bool Renderer::setSharedMaterial(int index, MaterialRef material) {
    if (index < 0 || index >= materialCount()) {
        log::warning("Renderer on " + gameObject().name() + " has no material slot " + std::to_string(index) +
                     " (it has " + std::to_string(materials_.size()) + ")");
        return false;
    }
    materials_[static_cast<std::size_t>(index)] = std::move(material);
    return true;
}

// With A in the first slot, the first call puts a clone of A there and later calls return that
// same clone; after setSharedMaterial(B) the next call clones B. A null first slot gives null and
// is looked at again on the next call.
MaterialRef Renderer::material() {
    if (materials_.empty()) return nullptr;
    // A shared material put back in place since the copy was made gets a fresh copy.
    if (!ownCopy_ || materials_.front() != ownCopy_) {
        ownCopy_ = materials_.front() ? materials_.front()->clone() : nullptr;
        materials_.front() = ownCopy_;
    }
    return ownCopy_;
}

void Renderer::onEnable() { scene().system<RenderWorld>().add(*this); }

void Renderer::onDisable() {
    if (auto* world = scene().findSystem<RenderWorld>()) world->remove(*this);
}

MeshRenderer::MeshRenderer(MeshRef mesh, MaterialRef material) : mesh_(std::move(mesh)) {
    // A null material adds no slot, so materialCount() stays 0.
    if (material) addSharedMaterial(std::move(material));
}

}  // namespace bl
