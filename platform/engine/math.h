#pragma once
// The engine's vector types. Axes: +y up, +z forward, +x to the right of a viewer looking
// along +z (the renderer draws left-handed so this holds on screen). Euler angles are in
// degrees, applied z first, then x, then y, and read back in [0, 360).

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};

inline Quat identityRotation() { return Quat(1.f, 0.f, 0.f, 0.f); }

/// a + b held to the range of a 32-bit counter: money and counts stop at the top, never wrap.
constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(sum);
}

/// Rotation from Euler angles in degrees (z, then x, then y).
Quat eulerToQuat(Vec3 degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 quatToEuler(Quat q);
/// An angle in degrees brought into [0, 360).
float wrapDegrees(float degrees);
/// The rotation that looks along forward with the given up.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

}  // namespace bl
