#pragma once
// A camera: the point of view a frame is drawn from. Several may exist; the enabled ones draw
// in order of depth, and the main camera is the one the game's followers move.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/color.h"

namespace bl {

class Scene;

enum class CameraClear { Color, Skybox, DepthOnly };

class Camera : public Component {
    BL_COMPONENT(Camera)
public:
    /// Vertical field of view in degrees. Use setFieldOfView from outside data: it clamps.
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Rgba backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    CameraClear clearFlags = CameraClear::Skybox;
    /// An outdoor sky: hills along the horizon, clouds by day, stars and the moon by night (the
    /// skybox is a plain gradient otherwise, as a showroom wants).
    bool landscapeSky = false;
    /// How strongly the picture shows speed, 0 (not at all) to 1 (flat out on NOS): lines
    /// streaming past the edges of the screen. Whoever drives the camera sets it.
    float motionCue = 0.f;
    /// Cameras draw from low depth to high; the last one drawn is on top.
    float depth = 0.f;
    /// The sun's shadow map for this camera: half the width of the ground it covers, in
    /// metres, around a fixed point of the world. 0 leaves the renderer's own, sized for a road
    /// and moving with the camera; a camera on one small stage (a showroom) sets a tight square
    /// on the stage, so the same texels fall on far less ground and the shadow's edge is smooth
    /// however the camera moves about to frame it.
    float shadowRadius = 0.f;
    Vec3 shadowCentre{0.f};

    /// Keeps the field of view in 1 to 179 degrees (a zoom can push it anywhere).
    void setFieldOfView(float degrees);

    /// The camera tagged "MainCamera" that is enabled on an active object, else the first
    /// enabled camera, else null.
    static Camera* main(const Scene& scene);
    static Camera* main();

    Mat4 viewMatrix() const;
    /// Left-handed perspective (+z into the screen), depth -1 to 1 as GL wants it. farScale
    /// brings the far plane in (a lower drawing quality sees less of the road).
    Mat4 projectionMatrix(float aspect, float farScale = 1.f) const;
    /// Pixel position (origin bottom-left) and depth along the view of a world point.
    Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace bl
