#pragma once
// Authoring helpers for objects built in code: a child with a built-in mesh and a material in
// one call, so a template reads as a list of its parts.
//
//     auto& body = shapes::box(root, "Body", {0, 0.8f, 0}, {2.2f, 1.2f, 4.5f}, bodyPaint);
//     shapes::cylinder(root, "WheelFL", {-1, 0.4f, 1.5f}, {0.8f, 0.3f, 0.8f}, tyre, {0, 0, 90});

#include <string>

#include "platform/engine/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace bl::shapes {

/// A child of parent named
/// name, at a local position with a local scale and rotation (Euler degrees), with a mesh
/// renderer drawing mesh in material.
GameObject& part(GameObject& parent, std::string name, MeshRef mesh, Vec3 position, Vec3 scale, MaterialRef material,
                 Vec3 eulerDegrees = Vec3(0.f));
GameObject& box(GameObject& parent, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                Vec3 eulerDegrees = Vec3(0.f));
/// size.x and size.z are the diameter across, size.y the height along the local y axis.
GameObject& cylinder(GameObject& parent, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                     Vec3 eulerDegrees = Vec3(0.f));
GameObject& plane(GameObject& parent, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                  Vec3 eulerDegrees = Vec3(0.f));
GameObject& wedge(GameObject& parent, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                  Vec3 eulerDegrees = Vec3(0.f));
/// A bevelled slab (see meshes::slab) sized in metres, at scale one.
GameObject& slab(GameObject& parent, std::string name, Vec3 position, const meshes::SlabShape& shape,
                 MaterialRef material, Vec3 eulerDegrees = Vec3(0.f));
/// A soft dark patch on the ground under a vehicle: size.x wide, size.y long, just above the
/// parent's local height y.
GameObject& blobShadow(GameObject& parent, float y, Vec2 size);

/// The same at the root of a scene.
GameObject& part(Scene& scene, std::string name, MeshRef mesh, Vec3 position, Vec3 scale, MaterialRef material,
                 Vec3 eulerDegrees = Vec3(0.f));
GameObject& box(Scene& scene, std::string name, Vec3 position, Vec3 size, MaterialRef material,
                Vec3 eulerDegrees = Vec3(0.f));

}  // namespace bl::shapes
