/*
 * Builds drawable objects from meshes in one call. Each named shape picks its mesh and goes
 * through a part() overload, which creates the object under a parent or straight in a scene, and
 * place(), which sets its transform and attaches a MeshRenderer. Built-in meshes are one unit in
 * extent, so the size asked for is passed on as the scale. The returned reference lets the caller
 * adjust the object further.
 */
#include "platform/render/shapes.h"

#include "platform/engine/scene.h"
#include "platform/render/mesh_renderer.h"

namespace bl::shapes {
namespace {
GameObject& place(GameObject& o, MeshRef mesh, Vec3 position, Vec3 scale, MaterialRef material, Vec3 euler) {
    o.transform().setLocalPosition(position);
    o.transform().setLocalEulerAngles(euler);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}
}  // namespace

GameObject& part(GameObject& parent, std::string name, MeshRef mesh, Vec3 position, Vec3 scale, MaterialRef material,
                 Vec3 eulerDegrees) {
    GameObject& o = parent.scene().createObject(std::move(name), &parent);
    return place(o, std::move(mesh), position, scale, std::move(material), eulerDegrees);
}

GameObject& box(GameObject& parent, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                Vec3 eulerDegrees) {
    return part(parent, std::move(name), meshes::box(), position, size, std::move(material), eulerDegrees);
}

GameObject& cylinder(GameObject& parent, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                     Vec3 eulerDegrees) {
    // The mesh has radius 0.5 and its axis along y, so size {0.6, 2, 0.6} gives radius 0.3 and
    // height 2; laying it on its side takes eulerDegrees.
    return part(parent, std::move(name), meshes::cylinder(), position, size, std::move(material), eulerDegrees);
}

GameObject& plane(GameObject& parent, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                  Vec3 eulerDegrees) {
    return part(parent, std::move(name), meshes::plane(), position, size, std::move(material), eulerDegrees);
}

GameObject& slab(GameObject& parent, std::string name, Vec3 position, const meshes::SlabShape& shape,
                 MaterialRef material, Vec3 eulerDegrees) {
    // The shape is already in metres, so the scale stays 1; any other scale would stretch the
    // bevel unevenly.
    return part(parent, std::move(name), meshes::slab(shape), position, Vec3(1.f), std::move(material), eulerDegrees);
}

GameObject& blobShadow(GameObject& parent, float y, Vec2 size) {
    // Made on the first call and then shared by every blob shadow, so a change to this material
    // shows on them all.
    static const MaterialRef shade = [] {
        MaterialRef m = MaterialLibrary::shared("Shadow/Blob", rgba(0.f, 0.f, 0.f, 0.55f));
        m->setSoftEdge(true);
        return m;
    }();
    // The small lift keeps the quad from fighting for depth with a surface at height y. size.y is
    // the length along z, as the plane lies flat.
    GameObject& o = plane(parent, "BlobShadow", {0.f, y + 0.04f, 0.f}, {size.x, 1.f, size.y}, shade);
    if (auto* r = o.getComponent<MeshRenderer>()) r->castShadows = false;
    return o;
}

GameObject& wedge(GameObject& parent, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                  Vec3 eulerDegrees) {
    // Position is the middle of the ramp's box: size {2, 0.5, 4} at y = 0 climbs from -0.25 at the
    // back to 0.25 at the front.
    return part(parent, std::move(name), meshes::wedge(), position, size, std::move(material), eulerDegrees);
}

GameObject& part(Scene& scene, std::string name, MeshRef mesh, Vec3 position, Vec3 scale, MaterialRef material,
                 Vec3 eulerDegrees) {
    GameObject& o = scene.createObject(std::move(name));
    return place(o, std::move(mesh), position, scale, std::move(material), eulerDegrees);
}

GameObject& box(Scene& scene, std::string name, Vec3 position, Vec3 size, MaterialRef material, Vec3 eulerDegrees) {
    return part(scene, std::move(name), meshes::box(), position, size, std::move(material), eulerDegrees);
}

}  // namespace bl::shapes
