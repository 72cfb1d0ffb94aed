#include "platform/racekit/track_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/racekit/track.h"
#include "platform/render/mesh_renderer.h"

namespace bl::racekit {

namespace {

// Paint sits this far above the asphalt so it never fights it for the same depth.
constexpr float kPaintLift = 0.015f;
constexpr float kEdgeLineWidth = 0.22f;
constexpr float kEdgeLineInset = 0.45f;
constexpr int kKerbNodesPerBlock = 2;
constexpr float kBarrierThickness = 0.35f;
constexpr float kBarrierFriction = 0.15f;
constexpr float kChequer = 0.8f;
constexpr int kGridBoxes = 10;

struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh->vertices.push_back(p);
        mesh->normals.push_back(n);
        mesh->uvs.push_back(uv);
        return static_cast<std::uint32_t>(mesh->vertices.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    /// A flat quad: a0-b0 across the near edge, a1-b1 across the far one. Faces the side that
    /// cross(a1 - a0, b0 - a0) points to.
    void quad(Vec3 a0, Vec3 b0, Vec3 a1, Vec3 b1) {
        Vec3 n = glm::cross(a1 - a0, b0 - a0);
        n = glm::length(n) > 1e-8f ? glm::normalize(n) : kUp;
        const auto i0 = vertex(a0, n, {0.f, 0.f});
        const auto i1 = vertex(b0, n, {1.f, 0.f});
        const auto i2 = vertex(a1, n, {0.f, 1.f});
        const auto i3 = vertex(b1, n, {1.f, 1.f});
        triangle(i0, i2, i1);
        triangle(i1, i2, i3);
    }
    std::shared_ptr<Mesh> done(std::string name) {
        mesh->name = std::move(name);
        mesh->recalculateBounds();
        return mesh;
    }
};

// A point of the cross-section at a node: offset to the right of the centre line, height
// above the road's plane.
Vec3 across(const TrackPoint& p, float offset, float height) { return p.position + p.right * offset + p.up * height; }

/// A band round the whole lap between two cross-section points (a left of b as seen driving),
/// smooth along the lap: each node's vertices are shared by the quads either side. The band
/// faces cross(forward, b - a). Offsets are per node.
std::shared_ptr<Mesh> band(const Track& track, std::string name, const std::vector<float>& offsetA, float heightA,
                           const std::vector<float>& offsetB, float heightB) {
    Builder b;
    const int n = track.nodeCount();
    for (int i = 0; i < n; ++i) {
        const TrackPoint& p = track.node(i);
        const Vec3 a = across(p, offsetA[static_cast<std::size_t>(i)], heightA);
        const Vec3 c = across(p, offsetB[static_cast<std::size_t>(i)], heightB);
        Vec3 normal = glm::cross(p.forward, c - a);
        normal = glm::length(normal) > 1e-8f ? glm::normalize(normal) : p.up;
        const float v = p.distance / 8.f;
        b.vertex(a, normal, {0.f, v});
        b.vertex(c, normal, {1.f, v});
    }
    for (int i = 0; i < n; ++i) {
        const auto a0 = static_cast<std::uint32_t>(2 * i);
        const auto b0 = a0 + 1;
        const auto a1 = static_cast<std::uint32_t>(2 * ((i + 1) % n));
        const auto b1 = a1 + 1;
        b.triangle(a0, a1, b0);
        b.triangle(b0, a1, b1);
    }
    return b.done(std::move(name));
}

std::shared_ptr<Mesh> band(const Track& track, std::string name, float offsetA, float heightA, float offsetB,
                           float heightB) {
    const auto n = static_cast<std::size_t>(track.nodeCount());
    return band(track, std::move(name), std::vector<float>(n, offsetA), heightA, std::vector<float>(n, offsetB),
                heightB);
}

/// How far out from the centre line something may stand on each side at each node without
/// folding over itself on the inside of a tight corner (left offsets are negative).
void outerLimits(const Track& track, float want, float minimum, std::vector<float>& left, std::vector<float>& right) {
    const int n = track.nodeCount();
    left.assign(static_cast<std::size_t>(n), -want);
    right.assign(static_cast<std::size_t>(n), want);
    const float spacing = track.length() / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // Curvature of the centre line over a few nodes, + turning right.
        const TrackPoint& a = track.node(i - 3);
        const TrackPoint& c = track.node(i + 3);
        const float turn = glm::dot(glm::cross(a.forward, c.forward), track.node(i).up);
        const float k = turn / (6.f * spacing);
        if (std::abs(k) < 1e-4f) continue;
        const float room = std::max(minimum, 0.8f / std::abs(k));
        if (k > 0.f)
            right[static_cast<std::size_t>(i)] = std::min(want, room);  // the inside of a right-hander
        else
            left[static_cast<std::size_t>(i)] = -std::min(want, room);
    }
    // The limits never jump from one node to the next: that would crease the wall.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            const auto at = [n](int j) { return static_cast<std::size_t>((j % n + n) % n); };
            right[at(i)] = std::min({right[at(i)], right[at(i - 1)] + 0.5f, right[at(i + 1)] + 0.5f});
            left[at(i)] = std::max({left[at(i)], left[at(i - 1)] - 0.5f, left[at(i + 1)] - 0.5f});
        }
}

std::vector<float> shifted(const std::vector<float>& v, float by) {
    std::vector<float> out(v);
    for (float& x : out) x += by;
    return out;
}

void appendMesh(Mesh& into, const Mesh& from) {
    const auto base = static_cast<std::uint32_t>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), from.vertices.begin(), from.vertices.end());
    into.normals.insert(into.normals.end(), from.normals.begin(), from.normals.end());
    into.uvs.insert(into.uvs.end(), from.uvs.begin(), from.uvs.end());
    for (std::uint32_t i : from.indices) into.indices.push_back(base + i);
}

GameObject& meshObject(Scene& scene, GameObject& parent, std::string name, const std::shared_ptr<Mesh>& mesh,
                       const MaterialRef& material) {
    GameObject& o = scene.createObject(std::move(name), &parent);
    auto* r = o.addComponent<MeshRenderer>(mesh, material);
    r->castShadows = false;
    return o;
}

}  // namespace

TrackMaterials TrackMaterials::standard(bool night) {
    TrackMaterials m;
    // At night the paint glows a little so the edges read under the lamps.
    m.road = MaterialLibrary::shared("Track Asphalt", rgba(0.2f, 0.2f, 0.22f));
    m.kerbRed = MaterialLibrary::shared("Track Kerb Red", rgba(0.82f, 0.1f, 0.08f));
    m.kerbWhite = MaterialLibrary::shared("Track Kerb White", rgba(0.92f, 0.92f, 0.9f));
    m.markings = MaterialLibrary::shared(night ? "Track Paint Night" : "Track Paint", rgba(0.95f, 0.95f, 0.92f));
    if (night) m.markings->setEmissionColor(rgba(0.25f, 0.25f, 0.24f));
    m.startLine = MaterialLibrary::shared("Track Chequer", rgba(0.05f, 0.05f, 0.06f));
    m.barriers = MaterialLibrary::shared("Track Barrier", rgba(0.78f, 0.8f, 0.82f));
    m.ground = MaterialLibrary::shared("Track Grass", rgba(0.24f, 0.46f, 0.2f));
    return m;
}

TrackMeshes buildTrackMeshes(const Track& track, const TrackEdges& edges) {
    TrackMeshes out;
    const float half = 0.5f * track.description().width;
    const float kerbOut = half + edges.kerbWidth;
    const float barrierAt = kerbOut + edges.vergeWidth;

    out.road = band(track, "Track Road", -half, 0.f, half, 0.f);

    // Kerbs in alternating blocks, rising a few centimetres towards the grass.
    Builder red;
    Builder white;
    const int n = track.nodeCount();
    for (int i = 0; i < n; ++i) {
        const TrackPoint& p0 = track.node(i);
        const TrackPoint& p1 = track.node(i + 1);
        Builder& b = (i / kKerbNodesPerBlock) % 2 == 0 ? red : white;
        b.quad(across(p0, -kerbOut, 0.06f), across(p0, -half, 0.01f), across(p1, -kerbOut, 0.06f),
               across(p1, -half, 0.01f));
        b.quad(across(p0, half, 0.01f), across(p0, kerbOut, 0.06f), across(p1, half, 0.01f),
               across(p1, kerbOut, 0.06f));
    }
    out.kerbRed = red.done("Track Kerbs Red");
    out.kerbWhite = white.done("Track Kerbs White");

    // Edge lines, the chequered start line and the boxes of the grid.
    auto markings = band(track, "Track Markings", -half + kEdgeLineInset, kPaintLift,
                         -half + kEdgeLineInset + kEdgeLineWidth, kPaintLift);
    appendMesh(*markings,
               *band(track, "", half - kEdgeLineInset - kEdgeLineWidth, kPaintLift, half - kEdgeLineInset, kPaintLift));
    Builder paint;
    paint.mesh = markings;
    Builder chequer;
    const int squares = std::max(2, static_cast<int>(2.f * half / kChequer));
    const float square = 2.f * half / static_cast<float>(squares);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < squares; ++k) {
            const float d0 = static_cast<float>(row) * square - square;
            const TrackPoint a = track.at(d0);
            const TrackPoint c = track.at(d0 + square);
            const float x0 = -half + square * static_cast<float>(k);
            Builder& b = (row + k) % 2 == 0 ? chequer : paint;
            b.quad(across(a, x0, 2.f * kPaintLift), across(a, x0 + square, 2.f * kPaintLift),
                   across(c, x0, 2.f * kPaintLift), across(c, x0 + square, 2.f * kPaintLift));
        }
    for (int slot = 0; slot < kGridBoxes; ++slot) {
        // A bar across the front of each slot and a short line along its outer side.
        const TrackPose pose = track.gridSlot(slot);
        int hint = 0;
        const float d = track.progressOf(pose.position, hint);
        const float lateral = track.lateralOffset(pose.position, hint);
        const float front = d + 3.2f;
        const TrackPoint a = track.at(front);
        const TrackPoint c = track.at(front + 0.3f);
        paint.quad(across(a, lateral - 1.6f, kPaintLift), across(a, lateral + 1.6f, kPaintLift),
                   across(c, lateral - 1.6f, kPaintLift), across(c, lateral + 1.6f, kPaintLift));
        const float outer = lateral + (lateral < 0.f ? -1.6f : 1.6f);
        const TrackPoint s0 = track.at(front - 4.f);
        paint.quad(across(s0, outer - 0.1f, kPaintLift), across(s0, outer + 0.1f, kPaintLift),
                   across(a, outer - 0.1f, kPaintLift), across(a, outer + 0.1f, kPaintLift));
    }
    out.markings = paint.done("Track Markings");
    out.startLine = chequer.done("Track Start Line");

    // Grass from the kerbs to the barriers, in the road's plane (a banked corner's apron is
    // banked too), dipping a little below it so the kerbs stand proud.
    std::vector<float> left;
    std::vector<float> right;
    outerLimits(track, barrierAt, kerbOut + 1.5f, left, right);
    const auto count = static_cast<std::size_t>(n);
    auto ground = band(track, "Track Ground", left, -0.04f, std::vector<float>(count, -kerbOut), -0.01f);
    appendMesh(*ground, *band(track, "", std::vector<float>(count, kerbOut), -0.01f, right, -0.04f));
    ground->name = "Track Ground";
    ground->recalculateBounds();
    out.ground = ground;

    // A low wall along each side: the face towards the road, the top and the back.
    const float h = edges.barrierHeight;
    const float t = kBarrierThickness;
    const auto leftBack = shifted(left, -t);
    const auto rightBack = shifted(right, t);
    auto walls = band(track, "Track Barriers", left, h, left, -0.3f);      // left face, towards the road
    appendMesh(*walls, *band(track, "", leftBack, h, left, h));            // left top
    appendMesh(*walls, *band(track, "", leftBack, -0.3f, leftBack, h));    // left back
    appendMesh(*walls, *band(track, "", right, -0.3f, right, h));          // right face, towards the road
    appendMesh(*walls, *band(track, "", right, h, rightBack, h));          // right top
    appendMesh(*walls, *band(track, "", rightBack, h, rightBack, -0.3f));  // right back
    walls->name = "Track Barriers";
    walls->recalculateBounds();
    out.barriers = walls;
    return out;
}

BuiltTrack buildTrackObjects(Scene& scene, const Track& track, const TrackMaterials& materials, const TrackEdges& edges,
                             GameObject* parent) {
    const TrackMeshes meshes = buildTrackMeshes(track, edges);
    BuiltTrack built;
    GameObject& root = scene.createObject("Track " + track.description().name, parent);
    built.root = &root;

    // The road's collider runs out over the kerbs, so a wheel on the kerb has ground under it.
    GameObject& road = meshObject(scene, root, "Road", meshes.road, materials.road);
    {
        const float half = 0.5f * track.description().width + edges.kerbWidth;
        auto surface = band(track, "", -half, 0.f, half, 0.f);
        road.addComponent<MeshCollider>(surface->vertices, surface->indices);
    }
    built.road = &road;
    meshObject(scene, root, "KerbsRed", meshes.kerbRed, materials.kerbRed);
    meshObject(scene, root, "KerbsWhite", meshes.kerbWhite, materials.kerbWhite);
    meshObject(scene, root, "Markings", meshes.markings, materials.markings);
    meshObject(scene, root, "StartLine", meshes.startLine, materials.startLine);

    GameObject& ground = meshObject(scene, root, "Verge", meshes.ground, materials.ground);
    ground.addComponent<MeshCollider>(meshes.ground->vertices, meshes.ground->indices);
    built.ground = &ground;

    GameObject& barriers = meshObject(scene, root, "Barriers", meshes.barriers, materials.barriers);
    // Slippery, so a car nosed into a wall slides along it and turns away on full lock
    // instead of being held there by its own bumper's grip.
    barriers.addComponent<MeshCollider>(meshes.barriers->vertices, meshes.barriers->indices)
        ->setSurface(kBarrierFriction, 0.f);
    built.barriers = &barriers;
    return built;
}

}  // namespace bl::racekit
