#pragma once
// Position, rotation and scale of a scene object, local to its parent and in the world.

#include <cstdint>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

/// Grows with every change that a world query (a ray cast) must see first: a transform moved, a
/// layer or a collider changed. The physics world syncs before a query only when it has grown,
/// so the many rays of one step do not each walk every body.
std::uint64_t& sceneEdits();
/// Grows with every change of a local scale or of a parent: the only edits that change a world
/// scale. A follower that needs a scale (a collider's shape) reads it again only when this grew.
std::uint64_t& scaleEdits();

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    const Lifetime& lifetime() const;
    /// The parent's transform, or null at the root of the scene.
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    /// World scale along the local axes, ignoring shear (what a renderer or collider needs).
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

    /// Moves by an offset in world space, or in local axes when local is true.
    void translate(Vec3 offset, bool local = false);
    /// Turns by Euler angles in degrees about the local axes, or the world axes.
    void rotate(Vec3 degrees, bool local = true);
    void lookAt(Vec3 target, Vec3 up = kUp);

    /// Grows whenever this transform or one of its parents changes, so that a follower (a
    /// rigid body, a renderer's cache) can tell it has been moved by someone else.
    std::uint64_t changeStamp() const;

private:
    friend class GameObject;
    void touch() {
        ++changes_;
        ++sceneEdits();
    }
    void touchScale() {
        touch();
        ++scaleEdits();
    }
    /// Brings the cached world pose up to date with this transform and its parents; returns
    /// the version of the pose, which changes whenever the pose may have. Readers call it on
    /// every query, so the parent chain is walked with comparisons, not matrices, when nothing
    /// moved (traffic cars ask for their triggers' poses many times a step).
    std::uint64_t refresh() const;

    GameObject* owner_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    std::uint64_t changes_ = 0;

    struct WorldPose {
        std::uint64_t own = ~std::uint64_t{0};  // changes_ when computed
        std::uint64_t parentVersion = 0;
        const Transform* parent = nullptr;
        std::uint64_t version = 0;
        Mat4 matrix{1.f};
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        Vec3 lossyScale{1.f};
        /// The pose is the world's own (the root of a group that never moved): children take
        /// their local pose as their world pose without a product.
        bool identity = true;
        bool hasInverse = false;
        Mat4 inverse{1.f};
    };
    mutable WorldPose world_;
};

}  // namespace bl
