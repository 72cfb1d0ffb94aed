#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

MeshRef box() {
    static const MeshRef mesh = makeBox();
    return mesh;
}
MeshRef cylinder() {
    static const MeshRef mesh = makeCylinder(24);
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
