/*
 * Turns a camera's transform and lens fields into view and projection matrices, and chains the two
 * to place world points on the screen. Enabling a camera adds it to the scene's RenderWorld and
 * disabling removes it; the search for the main camera walks that same list.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/render/render_world.h"

namespace bl {

void Camera::setFieldOfView(float degrees) {
    // std::clamp would let a NaN through, so it is turned away first and the old angle stays.
    if (!std::isfinite(degrees)) {
        log::warning("Camera field of view that is not a number ignored");
        return;
    }
    fieldOfView = std::clamp(degrees, 1.f, 179.f);
}

Camera* Camera::main(const Scene& scene) {
    const RenderWorld* world = scene.findSystem<RenderWorld>();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : world->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera ends the search at once, even when an untagged one was met earlier.
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Camera* Camera::main() {
    Engine* e = Engine::current();
    return e && e->hasScene() ? main(e->activeScene()) : nullptr;
}

Mat4 Camera::viewMatrix() const {
    // Without scale: a scaled camera parent must not squash the picture.
    const Transform& t = transform();
    Mat4 world = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect, float farScale) const {
    // Written as a negated comparison so that NaN also falls back, along with zero and negatives.
    if (!(aspect > 0.f) || !std::isfinite(aspect)) aspect = 16.f / 9.f;
    if (!(farScale > 0.f) || !std::isfinite(farScale)) farScale = 1.f;
    float nearPlane = std::max(nearClipPlane, 0.001f);
    float farPlane = std::max(farClipPlane * farScale, nearPlane + 0.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), aspect, nearPlane, farPlane);
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    Vec4 view = viewMatrix() * Vec4(world, 1.f);
    Vec4 clip = projectionMatrix(screenSize.y > 0.f ? screenSize.x / screenSize.y : 0.f) * view;
    // For this projection w is the depth along the view, so a point level with the camera would
    // divide by almost zero.
    if (std::abs(clip.w) < 1e-6f) return Vec3(0.f, 0.f, view.z);
    Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
    // Maps -1..1 to pixels: on a 1280 wide screen, ndc.x 0.5 gives 960. A point behind the camera
    // still gets a mirrored position, so callers must check for a negative z.
    return Vec3((ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, view.z);
}

void Camera::onEnable() { scene().system<RenderWorld>().add(*this); }

void Camera::onDisable() {
    if (auto* world = scene().findSystem<RenderWorld>()) world->remove(*this);
}

}  // namespace bl
