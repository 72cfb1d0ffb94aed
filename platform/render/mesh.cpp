#include "platform/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace bl {

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0.f);
        return;
    }
    boundsMin = boundsMax = vertices.front();
    for (const Vec3& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}

bool Mesh::valid() const {
    if (normals.size() != vertices.size() || uvs.size() != vertices.size()) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < vertices.size(); });
}

namespace meshes {
namespace {

// Adds a flat quad a-b-c-d (in order around it, as seen from outside) facing normal.
void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vec3 v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(normal);
    }
    m.uvs.insert(m.uvs.end(), {Vec2(0.f, 0.f), Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(1.f, 0.f)});
    // Keep the winding rule whatever order the caller listed the corners in.
    bool outward = glm::dot(glm::cross(b - a, c - a), normal) > 0.f;
    if (outward)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void addTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vec3 v : {a, b, c}) {
        m.vertices.push_back(v);
        m.normals.push_back(normal);
    }
    m.uvs.insert(m.uvs.end(), {Vec2(0.f, 0.f), Vec2(0.f, 1.f), Vec2(1.f, 0.f)});
    bool outward = glm::dot(glm::cross(b - a, c - a), normal) > 0.f;
    if (outward)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
}

std::shared_ptr<Mesh> makeBox() {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    const float h = 0.5f;
    addQuad(*m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, kRight);
    addQuad(*m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, -kRight);
    addQuad(*m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, kUp);
    addQuad(*m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, -kUp);
    addQuad(*m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, kForward);
    addQuad(*m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, -kForward);
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> makePlane() {
    auto m = std::make_shared<Mesh>();
    m->name = "plane";
    const float h = 0.5f;
    addQuad(*m, {-h, 0.f, -h}, {-h, 0.f, h}, {h, 0.f, h}, {h, 0.f, -h}, kUp);
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> makeWedge() {
    auto m = std::make_shared<Mesh>();
    m->name = "wedge";
    const float h = 0.5f;
    // Bottom, the tall front face, and the slope from the back edge up to the front top edge.
    addQuad(*m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, -kUp);
    addQuad(*m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, kForward);
    Vec3 slopeNormal = glm::normalize(Vec3(0.f, 1.f, -1.f));
    addQuad(*m, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, slopeNormal);
    addTriangle(*m, {h, -h, -h}, {h, h, h}, {h, -h, h}, kRight);
    addTriangle(*m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, -kRight);
    m->recalculateBounds();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> makeCylinder(int sides) {
    sides = std::max(sides, 3);
    auto m = std::make_shared<Mesh>();
    m->name = "cylinder";
    const float r = 0.5f, h = 0.5f;
    const float step = 2.f * std::numbers::pi_v<float> / static_cast<float>(sides);
    auto rim = [&](int i, float y) {
        float a = step * static_cast<float>(i);
        return Vec3(r * std::cos(a), y, r * std::sin(a));
    };
    for (int i = 0; i < sides; ++i) {
        // Side quads are smooth: each corner carries its own radial normal.
        Vec3 a = rim(i, -h), b = rim(i, h), c = rim(i + 1, h), d = rim(i + 1, -h);
        auto base = static_cast<std::uint32_t>(m->vertices.size());
        for (Vec3 v : {a, b, c, d}) {
            m->vertices.push_back(v);
            m->normals.push_back(glm::normalize(Vec3(v.x, 0.f, v.z)));
        }
        float u0 = static_cast<float>(i) / static_cast<float>(sides);
        float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        m->uvs.insert(m->uvs.end(), {Vec2(u0, 0.f), Vec2(u0, 1.f), Vec2(u1, 1.f), Vec2(u1, 0.f)});
        Vec3 outward = glm::normalize(Vec3(a.x + d.x, 0.f, a.z + d.z));
        if (glm::dot(glm::cross(b - a, c - a), outward) > 0.f)
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        addTriangle(*m, Vec3(0.f, h, 0.f), rim(i, h), rim(i + 1, h), kUp);
        addTriangle(*m, Vec3(0.f, -h, 0.f), rim(i, -h), rim(i + 1, -h), -kUp);
    }
    m->recalculateBounds();
    return m;
}

bool SlabShape::operator<(const SlabShape& o) const {
    return std::tie(size.x, size.y, size.z, bevel, topWidth, frontRake, rearRake) <
           std::tie(o.size.x, o.size.y, o.size.z, o.bevel, o.topWidth, o.frontRake, o.rearRake);
}

namespace {

std::shared_ptr<Mesh> makeSlab(const SlabShape& s) {
    auto m = std::make_shared<Mesh>();
    m->name = "slab";
    const Vec3 h = s.size * 0.5f;
    const float b = std::clamp(s.bevel, 0.f, 0.45f * std::min({s.size.x, s.size.y, s.size.z}));
    const float top = h.x * std::clamp(s.topWidth, 0.1f, 1.f);
    // The cross-section: an octagon, the box's corners cut off, wider at the bottom.
    const std::array<Vec2, 8> profile = {{{-h.x + b, -h.y},
                                          {h.x - b, -h.y},
                                          {h.x, -h.y + b},
                                          {top, h.y - b},
                                          {top - b, h.y},
                                          {-top + b, h.y},
                                          {-top, h.y - b},
                                          {-h.x, -h.y + b}}};
    // Four rings along z: the two ends pulled in by the bevel, and the full section a bevel
    // inside each end. An end leans in with height by its rake.
    auto ring = [&](int which, std::size_t i) {
        Vec2 p = profile[i];
        const bool end = which == 0 || which == 3;
        if (end) {
            p.x -= std::copysign(b, p.x);
            p.y -= std::copysign(b, p.y);
        }
        // Height share from the bottom of the sides to their top, so the bottom edge keeps the
        // full length and the rake shows on the ends only.
        const float up = std::clamp((p.y + h.y - b) / std::max(s.size.y - 2.f * b, 1e-4f), 0.f, 1.f);
        const float rake = which >= 2 ? s.frontRake : s.rearRake;
        const float z = (which >= 2 ? 1.f : -1.f) * (h.z - (end ? 0.f : b) - rake * up);
        return Vec3(p.x, p.y, z);
    };
    // A tapered and raked side is not quite flat: two triangles, each lit by its own normal.
    auto outwardTriangle = [&](Vec3 a, Vec3 q, Vec3 c) {
        Vec3 n = glm::cross(q - a, c - a);
        if (glm::length(n) < 1e-8f) return;
        n = glm::normalize(n);
        if (glm::dot(n, (a + q + c) / 3.f) < 0.f) n = -n;
        addTriangle(*m, a, q, c, n);
    };
    auto outwardQuad = [&](Vec3 a, Vec3 q, Vec3 c, Vec3 d) {
        outwardTriangle(a, q, c);
        outwardTriangle(a, c, d);
    };
    for (int r = 0; r < 3; ++r)
        for (std::size_t i = 0; i < profile.size(); ++i) {
            const std::size_t j = (i + 1) % profile.size();
            outwardQuad(ring(r, i), ring(r, j), ring(r + 1, j), ring(r + 1, i));
        }
    for (int end : {0, 3}) {
        const Vec3 normal = end == 0 ? -kForward : kForward;
        Vec3 centre(0.f);
        for (std::size_t i = 0; i < profile.size(); ++i) centre += ring(end, i);
        centre /= static_cast<float>(profile.size());
        for (std::size_t i = 0; i < profile.size(); ++i) {
            const Vec3 a = ring(end, i), c = ring(end, (i + 1) % profile.size());
            Vec3 n = glm::cross(a - centre, c - centre);
            n = glm::length(n) > 1e-8f ? glm::normalize(n) : normal;
            if (glm::dot(n, normal) < 0.f) n = -n;
            addTriangle(*m, centre, a, c, n);
        }
    }
    m->recalculateBounds();
    return m;
}

}  // namespace

MeshRef slab(const SlabShape& shape) {
    static std::map<SlabShape, MeshRef> made;
    auto it = made.find(shape);
    if (it == made.end()) it = made.emplace(shape, makeSlab(shape)).first;
    return it->second;
}

MeshRef box() {
    static const MeshRef mesh = makeBox();
    return mesh;
}
MeshRef cylinder() {
    // Each stand-in takes over where its outline strays from the round by under half a pixel
    // (the gap at the middle of a side is r(1 - cos(pi / sides))).
    static const MeshRef mesh = [] {
        auto fine = makeCylinder(24);
        auto middle = makeCylinder(12);
        middle->coarser = makeCylinder(8);
        middle->coarserBelowPixels = 6.f;
        fine->coarser = std::move(middle);
        fine->coarserBelowPixels = 14.f;
        return fine;
    }();
    return mesh;
}
MeshRef plane() {
    static const MeshRef mesh = makePlane();
    return mesh;
}
MeshRef wedge() {
    static const MeshRef mesh = makeWedge();
    return mesh;
}

MeshRef builtin(std::string_view name) {
    if (name == "box") return box();
    if (name == "cylinder") return cylinder();
    if (name == "plane") return plane();
    if (name == "wedge") return wedge();
    return nullptr;
}

}  // namespace meshes
}  // namespace bl
