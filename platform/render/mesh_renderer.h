#pragma once
// Renderers: the switchable part of an object that is drawn. Switching a renderer off hides
// the object without deactivating it (its colliders and behaviours go on), which is what the
// blink after a crash does.

#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace bl {

class Renderer : public Component {
    BL_COMPONENT(Renderer)
public:
    /// The materials drawn, one per sub-mesh, shared with every other user of each.
    const std::vector<MaterialRef>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialRef> materials) { materials_ = std::move(materials); }
    int materialCount() const { return static_cast<int>(materials_.size()); }
    /// The first material, or null when there is none.
    MaterialRef sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    /// Replaces the first material (adds it when the list is empty).
    void setSharedMaterial(MaterialRef material);
    /// The material at index, or null (and a log line) when there is no such slot.
    MaterialRef sharedMaterialAt(int index) const;
    /// Replaces the material at index; false (and a log line) when there is no such slot.
    bool setSharedMaterial(int index, MaterialRef material);
    void addSharedMaterial(MaterialRef material) { materials_.push_back(std::move(material)); }

    /// This renderer's own copy of its first material, made on first use and put in place of
    /// the shared one, so a change through it shows on this renderer only. Null when the
    /// renderer has no material.
    MaterialRef material();

    /// Drawn this frame: enabled on an active object.
    bool isVisible() const { return isActiveAndEnabled(); }

    bool castShadows = true;
    bool receiveShadows = true;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::vector<MaterialRef> materials_;
    MaterialRef ownCopy_;
};

/// A renderer of one mesh (the mesh and its drawing together, no separate filter).
class MeshRenderer : public Renderer {
    BL_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef mesh, MaterialRef material);

    const MeshRef& mesh() const { return mesh_; }
    void setMesh(MeshRef mesh) { mesh_ = std::move(mesh); }

private:
    MeshRef mesh_;
};

}  // namespace bl
