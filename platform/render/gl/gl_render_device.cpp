#include "platform/render/gl/gl_render_device.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"
#include "platform/ui/ui_system.h"

namespace bl::gl {

std::unique_ptr<GlRenderDevice> GlRenderDevice::create(Vec2 screenSize, const GlDeviceOptions& options) {
    std::unique_ptr<GlRenderDevice> device(new GlRenderDevice());
    device->size_ = screenSize;
    if (!device->init(options)) return nullptr;
    return device;
}

GlRenderDevice::~GlRenderDevice() = default;

bool GlRenderDevice::init(const GlDeviceOptions& options) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::info(std::string("GL: ") + (version ? version : "?") + " on " + (renderer ? renderer : "?"));
    font_.load(options.fontPath);
    adLook_ = options.adOverlay;
    if (!sky_.init() || !meshPass_.init() || !particles_.init() || !quads_.init(font_)) {
        log::error("The GL renderer could not build its shaders; drawing is off");
        return false;
    }
    return true;
}

void GlRenderDevice::drawFrame(Engine& engine, const RenderWorld* world) {
    stats_ = {};
    const Scene* scene = engine.hasScene() ? &engine.activeScene() : nullptr;
    // By serial, not address: a new scene often lands where the old one stood.
    if (const std::uint64_t serial = scene ? scene->serial() : 0; serial != lastScene_) {
        // A new scene: meshes only the old one held can go.
        meshes_.collect();
        lastScene_ = serial;
    }
    const Camera* camera = scene ? Camera::main(*scene) : nullptr;
    buildFrameView(world, camera, size_, view_, lightScratch_);

    glViewport(0, 0, static_cast<GLsizei>(size_.x), static_cast<GLsizei>(size_.y));
    glDepthMask(GL_TRUE);
    if (view_.clearColor) {
        glClearColor(view_.background.r, view_.background.g, view_.background.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const UiSystem* ui = scene ? scene->findSystem<UiSystem>() : nullptr;
    if (view_.hasCamera) {
        sky_.draw(view_);
        if (world) {
            meshPass_.draw(*world, view_, meshes_);
            particles_.draw(*world, view_);
            stats_.meshDrawCalls = meshPass_.stats().drawCalls;
            stats_.meshInstances = meshPass_.stats().instances;
            stats_.culled = meshPass_.stats().culled;
            stats_.particles = particles_.particlesDrawn();
        }
        if (ui) {
            quads_.clear();
            ui_.addWorldTexts(*ui, quads_);
            quads_.flush(view_.viewProjection, true);
        }
    }

    quads_.resetStats();
    const Mat4 screen = glm::ortho(0.f, size_.x, 0.f, size_.y, -1.f, 1.f);
    if (ui) {
        ui_.addCanvases(*ui, size_, quads_);
        stats_.widgets = ui_.widgetsDrawn();
    }
    if (const AdBoard* board = adBoard(engine); board && adLook_.visible) drawAdOverlay(quads_, *board, size_, adLook_);
    quads_.flush(screen, false);
    stats_.overlayDrawCalls = quads_.drawCalls();
}

}  // namespace bl::gl
