#include "platform/render/render_device.h"

#include <functional>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/render/render_world.h"

namespace bl {

void RenderService::setDevice(std::unique_ptr<RenderDevice> device) {
    if (!device) {
        log::warning("Render device cleared; drawing headless");
        device = std::make_unique<HeadlessRenderDevice>();
    }
    device_ = std::move(device);
}

AutoQuality::Pick RenderService::drawnAt() const {
    if (quality_ == RenderQuality::Auto) return auto_.pick();
    return {quality_, settingsFor(quality_).renderScale};
}

RenderQualitySettings RenderService::drawSettings() const {
    const AutoQuality::Pick at = drawnAt();
    RenderQualitySettings s = settingsFor(at.level);
    s.renderScale = at.renderScale;
    return s;
}

void RenderService::sceneLoaded(Scene& scene) {
    if (const RenderWorld* world = scene.findSystem<RenderWorld>()) device_->preload(*world);
    loadedThisFrame_ = true;
}

void RenderService::endFrame(Engine& engine) {
    if (!loadedThisFrame_) return;
    loadedThisFrame_ = false;
    if (!engine.hasScene()) return;
    if (const RenderWorld* world = engine.activeScene().findSystem<RenderWorld>()) device_->preload(*world);
}

std::uint64_t RenderService::sceneKey(Engine& engine) {
    return engine.hasScene() ? std::hash<std::string_view>{}(engine.activeScene().name()) | 1 : 0;
}

void RenderService::render(Engine& engine) {
    // AUTO keeps a step for each kind of scene: a run is dearer than the garage it left. By
    // name, not serial: each run is a new scene of the same kind.
    auto_.enterScene(sceneKey(engine));
    const RenderWorld* world = engine.hasScene() ? engine.activeScene().findSystem<RenderWorld>() : nullptr;
    device_->drawFrame(engine, world);
}

}  // namespace bl
