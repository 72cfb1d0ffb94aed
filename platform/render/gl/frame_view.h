#pragma once
// What one frame is drawn from, worked out once before the passes run: the camera's matrices,
// the sky and fog colours, the sun and the handful of nearby point and spot lights.

#include <array>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/color.h"

namespace bl {
class Camera;
class Light;
class RenderWorld;
}  // namespace bl

namespace bl::gl {

/// Point and spot lights the mesh shader takes at once; the nearest to the camera win.
inline constexpr int kMaxLocalLights = 8;

struct LocalLight {
    Vec4 positionRange{0.f};         // xyz position, w range
    Vec4 color{0.f};                 // rgb times intensity
    Vec4 spot{0.f, 0.f, 1.f, -2.f};  // xyz direction the light points, w cosine of the half cone (-2: point)
};

struct FrameView {
    bool hasCamera = false;
    Mat4 view{1.f};
    Mat4 projection{1.f};
    Mat4 viewProjection{1.f};
    Mat4 inverseViewProjection{1.f};
    Vec3 cameraPosition{0.f};
    Vec3 cameraRight{1.f, 0.f, 0.f};
    Vec3 cameraUp{0.f, 1.f, 0.f};
    Vec3 cameraForward{0.f, 0.f, 1.f};
    /// The camera's far plane as drawn (the quality may bring it in).
    float farPlane = 1000.f;
    /// The height in pixels the view is drawn at.
    float screenHeight = 720.f;
    /// The camera's speed effect, 0 to 1.
    float motionCue = 0.f;
    /// Frustum planes (xyz normal pointing in, w distance) for sphere culling.
    std::array<Vec4, 6> frustum{};

    bool clearColor = true;
    bool drawSky = false;
    Vec3 background{0.f};  // the clear colour
    Vec3 zenith{0.f};
    Vec3 horizon{0.f};  // also the fog colour
    Vec2 fogRange{1e6f, 2e6f};
    /// Hills, clouds and stars in the sky (see Camera::landscapeSky).
    bool landscapeSky = false;
    /// 0 by day, 1 by night: how much the sky shows stars instead of clouds in sunlight.
    float night = 0.f;

    Vec3 ambient{0.3f};
    Vec3 sunDirection{0.f, 1.f, 0.f};  // towards the sun
    Vec3 sunColor{0.f};
    /// The camera's own square for the shadow map (Camera::shadowRadius); 0 for the renderer's.
    float shadowRadius = 0.f;
    Vec3 shadowCentre{0.f};
    int localLightCount = 0;
    std::array<LocalLight, kMaxLocalLights> localLights{};

    /// True when a sphere (world centre and radius) may be seen.
    bool sees(Vec3 center, float radius) const;
};

/// What the drawing quality changes in a view.
struct ViewLimits {
    /// Point and spot lights kept, at most kMaxLocalLights.
    int maxLocalLights = kMaxLocalLights;
    /// The share of the camera's far plane drawn (the fog closes in with it).
    float viewDistance = 1.f;
};

/// Fills view from the camera (null: no camera, the screen is cleared to black) and the
/// world's lights. scratch is reused between frames for sorting lights.
void buildFrameView(const RenderWorld* world, const Camera* camera, Vec2 screenSize, FrameView& view,
                    std::vector<std::pair<float, const Light*>>& scratch, const ViewLimits& limits = {});

/// The frustum planes of a view-projection matrix (xyz normal pointing in, w distance).
void extractPlanes(const Mat4& viewProjection, std::array<Vec4, 6>& planes);

}  // namespace bl::gl
