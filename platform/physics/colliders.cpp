#include "platform/physics/colliders.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/bullet_convert.h"

namespace bl {
namespace {

// Bullet keeps a collision margin around convex shapes; a margin larger than a thin part
// (a rail, a wheel arch) would swell it, so small shapes get a smaller one.
constexpr float kMargin = 0.04f;

float positiveOr(float v, float fallback) { return std::isfinite(v) && v > 0.f ? v : fallback; }

Vec3 absScale(Vec3 s) { return glm::abs(s); }

}  // namespace

BoxCollider::BoxCollider(Vec3 size, Vec3 center) : size_(size) { setCenter(center); }

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale) const {
    Vec3 half = size_ * absScale(scale) * 0.5f;
    if (!(half.x > 0.f && half.y > 0.f && half.z > 0.f) || !std::isfinite(half.x + half.y + half.z)) {
        log::warning("Box collider of " + gameObject().name() + " has no volume; using a 1 cm box");
        half = Vec3(0.005f);
    }
    auto shape = std::make_unique<btBoxShape>(bt::toBt(half));
    // btBoxShape keeps the margin inside its extents, so it never grows the box; it only has
    // to fit inside the smallest half extent.
    shape->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
    return shape;
}

SphereCollider::SphereCollider(float radius, Vec3 center) : radius_(radius) { setCenter(center); }

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale) const {
    const Vec3 s = absScale(scale);
    return std::make_unique<btSphereShape>(positiveOr(radius_ * std::max({s.x, s.y, s.z}), 0.005f));
}

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, Vec3 center)
    : radius_(radius), height_(height), direction_(std::clamp(direction, 0, 2)) {
    setCenter(center);
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}
void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}
void CapsuleCollider::setDirection(int direction) {
    direction_ = std::clamp(direction, 0, 2);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale) const {
    const Vec3 s = absScale(scale);
    const float along = s[direction_];
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    const float r = positiveOr(radius_ * across, 0.005f);
    // The height includes both caps; the cylinder between them is what Bullet asks for.
    const float straight = std::max(0.f, positiveOr(height_ * along, 2.f * r) - 2.f * r);
    switch (direction_) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
        default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

std::unique_ptr<btCollisionShape> PlaneCollider::makeShape(Vec3 /*scale*/) const {
    // Through the shape's origin, facing the object's up: the world places the object.
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f);
}

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

MeshCollider::~MeshCollider() {
    // The shape reads our triangles: it has to go before they do.
    leaveWorld();
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale) const {
    std::size_t triangles = indices_.size() / 3;
    bool valid = triangles > 0 && indices_.size() % 3 == 0;
    for (std::uint32_t i : indices_)
        if (i >= vertices_.size()) valid = false;
    if (!valid) {
        log::warning("Mesh collider of " + gameObject().name() +
                     " has no triangles or an index past its vertices; it collides with nothing");
        return nullptr;
    }
    packedVertices_.clear();
    packedVertices_.reserve(vertices_.size() * 3);
    for (Vec3 v : vertices_) {
        packedVertices_.push_back(v.x * scale.x);
        packedVertices_.push_back(v.y * scale.y);
        packedVertices_.push_back(v.z * scale.z);
    }
    packedIndices_.assign(indices_.begin(), indices_.end());
    triangles_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles), packedIndices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices_.size()), packedVertices_.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
}

}  // namespace bl
