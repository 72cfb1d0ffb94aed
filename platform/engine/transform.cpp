/*
 * Turns local position, rotation and scale into world values on demand. The local setters store a
 * value and mark the change; the world getters call refresh, which brings the parents up to date
 * first and rebuilds the cached matrix only if something in the chain differs. World setters
 * convert through the parent and end in the local setters, so the local values remain the single
 * source.
 */
#include "platform/engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/game_object.h"

namespace bl {

const Lifetime& Transform::lifetime() const { return owner_->lifetime(); }

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touchScale();
}

namespace {
// The first version handed out is 1, which leaves 0 to mean "no parent" in refresh.
std::uint64_t nextWorldVersion = 0;
}

std::uint64_t& sceneEdits() {
    static std::uint64_t edits = 0;
    return edits;
}

std::uint64_t& scaleEdits() {
    static std::uint64_t edits = 0;
    return edits;
}

std::uint64_t Transform::refresh() const {
    const Transform* p = parent();
    const std::uint64_t parentVersion = p ? p->refresh() : 0;
    // The cache holds only if the transform's own change count, its parent and the parent's
    // version all match. Moving a grandparent gives it a new version, so the parent rebuilds and
    // takes a new one too, and the mismatch reaches this transform.
    if (world_.own == changes_ && world_.parent == p && world_.parentVersion == parentVersion) return world_.version;
    // Translation, rotation and scale written straight into the matrix: the same values as
    // multiplying the three matrices out, for a fraction of the work.
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.f);
    if (p && p->world_.identity) {
        // The same values the products below give with an identity parent.
        world_.matrix = local;
        world_.position = localPosition_;
        world_.rotation = glm::normalize(localRotation_);
        world_.lossyScale = localScale_;
    } else if (p) {
        world_.matrix = p->world_.matrix * local;
        world_.position = Vec3(p->world_.matrix * Vec4(localPosition_, 1.f));
        world_.rotation = glm::normalize(p->world_.rotation * localRotation_);
        // Scales multiply axis by axis: a parent's (2, 2, 2) and a local (1, 3, 1) give (2, 6, 2).
        // Any skew from rotation under uneven scale shows only in the matrix.
        world_.lossyScale = p->world_.lossyScale * localScale_;
    } else {
        world_.matrix = local;
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.lossyScale = localScale_;
    }
    world_.identity = (!p || p->world_.identity) && localPosition_ == Vec3(0.f) &&
                      localRotation_ == Quat(1.f, 0.f, 0.f, 0.f) && localScale_ == Vec3(1.f);
    // The inverse is worked out when worldToLocal first asks for it, so transforms that only move
    // do not pay for it.
    world_.hasInverse = false;
    world_.own = changes_;
    world_.parent = p;
    world_.parentVersion = parentVersion;
    // From one counter for every transform, so a new parent made where an old one stood
    // never repeats the version the cache was built with.
    world_.version = ++nextWorldVersion;
    return world_.version;
}

Vec3 Transform::position() const {
    refresh();
    return world_.position;
}

Quat Transform::rotation() const {
    refresh();
    return world_.rotation;
}

Vec3 Transform::lossyScale() const {
    refresh();
    return world_.lossyScale;
}

void Transform::setPosition(Vec3 p) {
    const Transform* par = parent();
    // The identity flag is read straight from the parent's cache, so the cache must be current
    // first. Under an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is
    // stored as (2, 0, 0).
    if (par) par->refresh();
    setLocalPosition(par && !par->world_.identity ? par->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    const Transform* par = parent();
    if (par) par->refresh();
    // Undoes the parent's turn: under a parent turned 90 degrees, a world turn of 120 about the
    // same axis is stored as 30.
    setLocalRotation(par && !par->world_.identity ? glm::inverse(par->rotation()) * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Mat4 Transform::localToWorld() const {
    refresh();
    return world_.matrix;
}

Mat4 Transform::worldToLocal() const {
    refresh();
    if (!world_.hasInverse) {
        world_.inverse = glm::inverse(world_.matrix);
        world_.hasInverse = true;
    }
    return world_.inverse;
}

Vec3 Transform::transformPoint(Vec3 p) const {
    refresh();
    return Vec3(world_.matrix * Vec4(p, 1.f));
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * Vec4(p, 1.f)); }

// A local offset is turned by the rotation but not scaled, so its length stays in world units.
void Transform::translate(Vec3 offset, bool local) { setPosition(position() + (local ? rotation() * offset : offset)); }

void Transform::rotate(Vec3 degrees, bool local) {
    Quat q = eulerToQuat(degrees);
    // The side of the product picks the axes: on the right the turn is about the object's own, on
    // the left about the world's.
    if (local)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) { setRotation(lookRotation(target - position(), up)); }

std::uint64_t Transform::changeStamp() const {
    // Each stamp only grows, so the sum over the chain changes whenever any link does.
    std::uint64_t sum = changes_;
    for (const Transform* p = parent(); p; p = p->parent()) sum += p->changes_;
    return sum;
}

}  // namespace bl
