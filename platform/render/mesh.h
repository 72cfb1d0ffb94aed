#pragma once
// Triangle meshes: geometry only (positions, normals, texture coordinates, indices), shared
// read-only between every renderer that draws them. The built-in shapes let templates and
// scenes be made in code; the GL renderer uploads a mesh once per pointer.
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface. With
// our left-handed axes that is clockwise as seen from outside.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace bl {

struct Mesh {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;           // one per vertex
    std::vector<Vec2> uvs;               // one per vertex
    std::vector<std::uint32_t> indices;  // three per triangle
    Vec3 boundsMin{0.f};
    Vec3 boundsMax{0.f};
    /// A plainer stand-in with the same bounds, drawn instead while the mesh's bounding sphere
    /// is under coarserBelowPixels in radius on screen: a far wheel's 24 sides are vertices a
    /// software renderer shades for a shape no one can tell from eight.
    std::shared_ptr<const Mesh> coarser;
    float coarserBelowPixels = 0.f;

    std::size_t triangleCount() const { return indices.size() / 3; }
    /// One of the eight corners of the bounds, 0 to 7: bit 0 picks the larger x, bit 1 y, bit 2 z.
    Vec3 boundsCorner(int corner) const {
        return {corner & 1 ? boundsMax.x : boundsMin.x, corner & 2 ? boundsMax.y : boundsMin.y,
                corner & 4 ? boundsMax.z : boundsMin.z};
    }
    /// Recomputes the bounds from the vertices.
    void recalculateBounds();
    /// True when every index points at a vertex and every vertex has a normal and a uv.
    bool valid() const;
};

using MeshRef = std::shared_ptr<const Mesh>;

/// The built-in shapes, made once and shared. All are centred on the origin and one unit in
/// each extent, so an object's scale gives their size.
namespace meshes {
/// A cube from -0.5 to 0.5 on every axis; flat-shaded (four vertices per face).
MeshRef box();
/// A cylinder of radius 0.5 and height 1 along y; 24 sides, flat caps, with 12- and 8-sided
/// stand-ins for when it is small on screen.
MeshRef cylinder();
/// A square in the x-z plane facing +y, from -0.5 to 0.5.
MeshRef plane();
/// A ramp: the box's footprint, height 0 at the back (z = -0.5) rising to 1 at the front
/// (z = 0.5), y from -0.5 to 0.5.
MeshRef wedge();
/// By name: "box", "cylinder", "plane", "wedge"; null for any other name.
MeshRef builtin(std::string_view name);
/// A cylinder with the given number of sides (at least 3), not cached.
std::shared_ptr<Mesh> makeCylinder(int sides);

/// A box with chamfered edges, the part vehicles are made of. Sized in metres (not one unit),
/// because a bevel stretched by an object's scale would be wide on a long side and thin on a
/// short one. Centred on the origin; the top may be narrower than the bottom and its front and
/// back ends may lean in (a raked windscreen, a sloping tail).
struct SlabShape {
    Vec3 size{1.f};
    float bevel = 0.1f;
    /// Width of the top as a share of the bottom's.
    float topWidth = 1.f;
    /// How far the top edge of the front (+z) and back (-z) ends sits inside the bottom edge.
    float frontRake = 0.f;
    float rearRake = 0.f;
    bool operator<(const SlabShape& o) const;
};
/// The slab of that shape, made once per shape and shared (so every copy of a vehicle draws in
/// the same instanced call).
MeshRef slab(const SlabShape& shape);
}  // namespace meshes

}  // namespace bl
