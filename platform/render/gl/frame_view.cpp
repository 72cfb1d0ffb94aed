#include "platform/render/gl/frame_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_world.h"

namespace bl::gl {
namespace {

float luminance(Vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

void extractPlanes(const Mat4& m, std::array<Vec4, 6>& planes) {
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes) {
        float len = glm::length(Vec3(p));
        if (len > 0.f) p /= len;
    }
}

bool FrameView::sees(Vec3 center, float radius) const {
    for (const Vec4& p : frustum)
        if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    return true;
}

void buildFrameView(const RenderWorld* world, const Camera* camera, Vec2 screen, FrameView& v,
                    std::vector<std::pair<float, const Light*>>& scratch, const ViewLimits& limits) {
    v.hasCamera = camera != nullptr;
    v.localLightCount = 0;
    if (!camera) {
        v.clearColor = true;
        v.drawSky = false;
        v.background = Vec3(0.f);
        return;
    }
    const float aspect = screen.y > 0.f ? screen.x / screen.y : 16.f / 9.f;
    v.screenHeight = std::max(screen.y, 1.f);
    v.view = camera->viewMatrix();
    const float viewDistance = std::clamp(limits.viewDistance, 0.05f, 1.f);
    v.projection = camera->projectionMatrix(aspect, viewDistance);
    v.viewProjection = v.projection * v.view;
    v.inverseViewProjection = glm::inverse(v.viewProjection);
    const Transform& ct = camera->transform();
    v.cameraPosition = ct.position();
    v.cameraRight = ct.right();
    v.cameraUp = ct.up();
    v.cameraForward = ct.forward();
    v.motionCue = std::isfinite(camera->motionCue) ? std::clamp(camera->motionCue, 0.f, 1.f) : 0.f;
    extractPlanes(v.viewProjection, v.frustum);

    // The strongest sun that is on lights the scene; without one the scene is lit flat by the
    // ambient alone, which is how a menu scene with no lights still shows its objects.
    const Light* sun = nullptr;
    if (world)
        for (const Light* l : world->lights())
            if (l->isOn() && l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;

    const Vec3 bg(camera->backgroundColor);
    float daylight = 1.f;
    if (sun) {
        Vec3 c = Vec3(sun->color) * std::max(sun->intensity, 0.f);
        v.sunColor = c * 0.8f;
        v.sunDirection = -sun->transform().forward();
        // The floor keeps a night run readable under a dim moon.
        v.ambient = Vec3(0.08f, 0.09f, 0.13f) + c * 0.32f;
        daylight = std::clamp(luminance(c), 0.12f, 1.f);
    } else {
        v.sunColor = Vec3(0.f);
        v.ambient = world && !world->lights().empty() ? Vec3(0.08f, 0.09f, 0.13f) : Vec3(0.85f);
    }

    // Night darkens the authored sky with the dimmed sun; the horizon is lighter and is the
    // fog, so far traffic fades into the sky instead of popping out of it.
    v.zenith = bg * daylight;
    v.horizon = glm::mix(v.zenith, Vec3(0.85f, 0.88f, 0.92f) * daylight, 0.35f);
    v.drawSky = camera->clearFlags == CameraClear::Skybox;
    v.landscapeSky = camera->landscapeSky;
    v.shadowRadius = camera->shadowRadius;
    v.shadowCentre = camera->shadowCentre;
    v.night = std::clamp((0.6f - daylight) / 0.3f, 0.f, 1.f);
    v.clearColor = camera->clearFlags != CameraClear::DepthOnly;
    v.background = v.drawSky ? v.horizon : bg;
    const float farPlane = std::max(camera->farClipPlane * viewDistance, camera->nearClipPlane + 1.f);
    v.farPlane = farPlane;
    v.fogRange = v.drawSky ? Vec2(farPlane * 0.3f, farPlane * 0.95f) : Vec2(farPlane * 2.f, farPlane * 3.f);

    scratch.clear();
    // Room for every light at once, on the first frame, rather than a step each time more
    // come into view in the middle of a run.
    if (world && scratch.capacity() < world->lights().size()) scratch.reserve(world->lights().size());
    if (world)
        for (const Light* l : world->lights()) {
            if (!l->isOn() || l->type == LightType::Directional || l->intensity <= 0.f || l->range <= 0.f) continue;
            Vec3 p = l->transform().position();
            float d = glm::length(p - v.cameraPosition) - l->range;
            if (!v.sees(p, l->range)) continue;
            scratch.emplace_back(d, l);
        }
    const std::size_t n = std::min<std::size_t>(
        scratch.size(), static_cast<std::size_t>(std::clamp(limits.maxLocalLights, 0, kMaxLocalLights)));
    std::partial_sort(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(n), scratch.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < n; ++i) {
        const Light& l = *scratch[i].second;
        LocalLight& out = v.localLights[i];
        out.positionRange = Vec4(l.transform().position(), l.range);
        out.color = Vec4(Vec3(l.color) * l.intensity, 1.f);
        if (l.type == LightType::Spot)
            out.spot =
                Vec4(l.transform().forward(), std::cos(glm::radians(std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f)));
        else
            out.spot = Vec4(0.f, 0.f, 1.f, -2.f);
    }
    v.localLightCount = static_cast<int>(n);
}

}  // namespace bl::gl
