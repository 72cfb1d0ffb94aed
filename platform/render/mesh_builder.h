#pragma once
// Building one mesh out of many parts in code: the static dressing of a road piece (rails,
// posts, markings, trees, houses) is merged into a mesh per material, so a piece that would be
// hundreds of objects draws in a few calls and costs the frame nothing to gather.
//
// Every part takes the uv its vertices get (a palette texel, see paletteUv) or, for textured
// surfaces, uvs worked out from the positions. Faces are wound by the rule in mesh.h whatever
// order their corners are given in: the solid parts are convex, so "outwards" is away from the
// part's centre.

#include <memory>
#include <string>

#include "platform/render/mesh.h"

namespace bl {

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name);

    /// The uv the following parts' vertices get.
    void setUv(Vec2 uv) { uv_ = uv; }

    /// A flat-shaded box, turned yaw degrees about y round its centre.
    void box(Vec3 center, Vec3 size, float yawDegrees = 0.f);
    /// A prism of `sides` faces round y: radius at the bottom (at base) and topRadius at the
    /// top (0 makes a cone), flat-shaded; a cap only where a radius is above 0.
    void prism(Vec3 base, float radius, float topRadius, float height, int sides, float turnDegrees = 0.f);
    /// A house roof: a triangular prism over a footprint (size.x across the ridge, size.z along
    /// it), its eaves at base.y and its ridge `height` above them, turned yaw degrees.
    void gable(Vec3 base, Vec3 size, float height, float yawDegrees = 0.f);
    /// A flat quad with corners a, b, c, d in order round it, facing `normal`'s side.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal);
    /// The same with a uv per corner.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud);
    /// A triangle facing the side away from `inside`.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside);

    std::size_t triangleCount() const { return mesh_->indices.size() / 3; }
    bool empty() const { return mesh_->indices.empty(); }
    /// The mesh made so far, with its bounds; the builder starts again empty.
    std::shared_ptr<Mesh> build();

private:
    /// A quad of a convex solid, facing away from a point inside it.
    void solidQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside);

    std::shared_ptr<Mesh> mesh_;
    Vec2 uv_{0.f};
};

}  // namespace bl
