#pragma once
// The collider shapes: box, sphere and capsule for bodies and the static world, an infinite
// plane and a triangle mesh for long flat ground (a ray against one very long box misses most
// of the time, so ground is never a long box).

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

class btTriangleIndexVertexArray;

namespace bl {

class BoxCollider : public Collider {
    BL_COMPONENT(BoxCollider)
public:
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size, Vec3 center = Vec3(0.f));

    /// Full extents in the object's own axes, before its scale.
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

private:
    Vec3 size_{1.f};
};

class SphereCollider : public Collider {
    BL_COMPONENT(SphereCollider)
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, Vec3 center = Vec3(0.f));

    float radius() const { return radius_; }
    void setRadius(float radius);

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

/// A capsule along one of the object's axes (0 x, 1 y, 2 z); height is end to end.
class CapsuleCollider : public Collider {
    BL_COMPONENT(CapsuleCollider)
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, int direction = 1, Vec3 center = Vec3(0.f));

    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setRadius(float radius);
    void setHeight(float height);
    void setDirection(int direction);

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

/// An endless plane through the object's position, facing its up axis: the ground of a road.
class PlaneCollider : public Collider {
    BL_COMPONENT(PlaneCollider)
public:
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    bool canBelongToBody() const override { return false; }
};

/// A static triangle mesh in the object's own axes (scaled with the object).
class MeshCollider : public Collider {
    BL_COMPONENT(MeshCollider)
public:
    MeshCollider();
    MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    ~MeshCollider() override;

    void setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    bool canBelongToBody() const override { return false; }

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    // Bullet reads the triangles in place, so they live as long as the shape does.
    mutable std::vector<float> packedVertices_;
    mutable std::vector<int> packedIndices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> triangles_;
};

}  // namespace bl
