/*
 * Appends flat-shaded parts to one growing mesh and hands it over with its bounds. The solid parts
 * work out their corners, then go through solidQuad and quad, or through triangle, which add
 * vertices, normals and uvs in step so the arrays stay equal in length. Faces share no vertices,
 * since each needs its own normal. Facing is settled in that last step: a solid passes a point
 * inside itself and its faces turn away from it.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bl {
namespace {

// At 90 degrees (c = 0, s = 1) the point (0, 0, 1) goes to (1, 0, 0): positive yaw swings +z
// towards +x.
Vec3 turned(Vec3 v, float c, float s) { return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; }

}  // namespace

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = std::move(name); }

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) { quad(a, b, c, d, normal, uv_, uv_, uv_, uv_); }

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
    Mesh& m = *mesh_;
    const float len = glm::length(normal);
    const Vec3 n = len > 1e-6f ? normal / len : Vec3(0.f, 1.f, 0.f);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {ua, ub, uc, ud});
    // The first triangle decides the winding of both, so the corners must be flat and convex. With
    // a = (0,0,0), b = (0,0,1), c = (1,0,1) the cross product is (0,1,0): an upward normal keeps
    // the order, a downward one swaps it.
    if (glm::dot(glm::cross(b - a, c - a), n) > 0.f)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    Mesh& m = *mesh_;
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Corners in a line give no direction to face, so the triangle is dropped before any array
    // grows.
    if (len < 1e-9f) return;
    n /= len;
    const bool flip = glm::dot(n, (a + b + c) / 3.f - inside) < 0.f;
    // The normal and the index order must flip together, or lighting and winding would disagree
    // about the outside.
    if (flip) n = -n;
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c});
    m.normals.insert(m.normals.end(), {n, n, n});
    m.uvs.insert(m.uvs.end(), {uv_, uv_, uv_});
    if (flip)
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
    else
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::solidQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) n = glm::cross(c - a, d - a);
    if (glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0.f) n = -n;
    quad(a, b, c, d, n);
}

void MeshBuilder::box(Vec3 center, Vec3 size, float yawDegrees) {
    const float r = glm::radians(yawDegrees);
    const float c = std::cos(r), s = std::sin(r);
    const Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return center + turned({x * h.x, y * h.y, z * h.z}, c, s); };
    solidQuad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), center);
    solidQuad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), center);
    solidQuad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), center);
    solidQuad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), center);
    solidQuad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), center);
    // No bottom face: every part stands on something, and nobody looks under it.
}

void MeshBuilder::prism(Vec3 base, float radius, float topRadius, float height, int sides, float turnDegrees) {
    sides = std::max(sides, 3);
    const Vec3 inside = base + Vec3(0.f, height * 0.4f, 0.f);
    const Vec3 top = base + Vec3(0.f, height, 0.f);
    const float step = 2.f * std::numbers::pi_v<float> / static_cast<float>(sides);
    const float turn = glm::radians(turnDegrees);
    auto ring = [&](float r, float y, int i) {
        const float a = turn + step * static_cast<float>(i);
        return base + Vec3(std::cos(a) * r, y, std::sin(a) * r);
    };
    for (int i = 0; i < sides; ++i) {
        const Vec3 b0 = ring(radius, 0.f, i), b1 = ring(radius, 0.f, i + 1);
        // A cone takes one triangle per side. Otherwise a side takes two for the wall and one for
        // the top cap, so six sides make 18 triangles instead of 6.
        if (topRadius <= 0.f) {
            triangle(b0, b1, top, inside);
            continue;
        }
        const Vec3 t0 = ring(topRadius, height, i), t1 = ring(topRadius, height, i + 1);
        solidQuad(b0, b1, t1, t0, inside);
        triangle(t0, t1, top, inside);
    }
}

void MeshBuilder::gable(Vec3 base, Vec3 size, float height, float yawDegrees) {
    const float r = glm::radians(yawDegrees);
    const float c = std::cos(r), s = std::sin(r);
    const Vec3 h = size * 0.5f;
    // Here y is a real height above base, not a share of the half size, so size.y has no effect.
    auto p = [&](float x, float y, float z) { return base + turned({x * h.x, y, z * h.z}, c, s); };
    const Vec3 inside = base + Vec3(0.f, height * 0.3f, 0.f);
    const Vec3 a = p(-1, 0, -1), b = p(1, 0, -1), cc = p(1, 0, 1), d = p(-1, 0, 1);
    const Vec3 ridgeBack = p(0, height, -1), ridgeFront = p(0, height, 1);
    solidQuad(a, d, ridgeFront, ridgeBack, inside);
    solidQuad(b, cc, ridgeFront, ridgeBack, inside);
    triangle(a, b, ridgeBack, inside);
    triangle(d, cc, ridgeFront, inside);
}

std::shared_ptr<Mesh> MeshBuilder::build() {
    std::shared_ptr<Mesh> out = std::move(mesh_);
    out->recalculateBounds();
    // The parts write through mesh_ without a check, so a fresh mesh must replace the one moved
    // out. The uv last set stays in force for it.
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = out->name;
    return out;
}

}  // namespace bl
