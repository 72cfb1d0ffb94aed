#pragma once
// Conversions between the engine's glm types and Bullet's. Bullet is built in single precision
// on Debian, so both sides are floats and nothing is lost.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/engine/math.h"

namespace bl::bt {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 toGlm(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform pose(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

}  // namespace bl::bt
