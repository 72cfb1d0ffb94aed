/*
 * Holds the drawing device and passes it the active scene's render world each frame; device_ is
 * never left null, so render() needs no check, while the world may be null.
 */
#include "platform/render/render_device.h"

#include "platform/engine/log.h"
#include "platform/render/render_world.h"

namespace bl {

void RenderService::setDevice(std::unique_ptr<RenderDevice> device) {
    if (!device) {
        log::warning("Render device cleared; drawing headless");
        device = std::make_unique<HeadlessRenderDevice>();
    }
    device_ = std::move(device);
}

void RenderService::render(Engine& engine) {
    const RenderWorld* world = engine.hasScene() ? engine.activeScene().findSystem<RenderWorld>() : nullptr;
    device_->drawFrame(engine, world);
}

}  // namespace bl
