#include "platform/render/gl/gl_render_device.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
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
    program_cache::setFolder(options.programCache);
    font_.load(options.fontPath);
    adLook_ = options.adOverlay;
    if (!sky_.init() || !meshPass_.init() || !particles_.init() || !quads_.init(font_) || !motion_.init()) {
        log::error("The GL renderer could not build its shaders; drawing is off");
        return false;
    }
    return true;
}

namespace {

// The warm-up begins after the window's first plain frames, a few of its draws a frame so no
// frame of the garage stalls for long.
constexpr long kWarmUpAfterFrames = GlRenderDevice::kPlainFirstFrames;
constexpr int kWarmUpsAFrame = 2;

}  // namespace

void GlRenderDevice::warmUp() {
    // Into the window's frame buffer and into the lower-resolution target the scene may be
    // drawn at: a software driver's code is built for each kind of frame buffer apart.
    const int perTarget = meshPass_.warmUpCount() + 1;
    const int width = static_cast<int>(size_.x), height = static_cast<int>(size_.y);
    // Made here, not at start: the mipmapped texture's levels are a draw of the driver's own.
    if (warmNext_ == 0) meshPass_.makeWarmUp(meshes_, textures_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    for (int n = 0; n < kWarmUpsAFrame && warmNext_ >= 0; ++n, ++warmNext_) {
        if (warmNext_ >= 2 * perTarget) {
            // The stretch of a lower-resolution scene over the window, a pixel of it.
            if (sceneTarget_.bind(std::max(1, width / 2), std::max(1, height / 2), width, height))
                sceneTarget_.present(width, height);
            warmNext_ = -1;
            break;
        }
        const bool scaled = warmNext_ >= perTarget;
        if (!scaled || !sceneTarget_.bind(std::max(1, width / 2), std::max(1, height / 2), width, height))
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        const int index = warmNext_ % perTarget;
        meshPass_.warmUp(index, view_, meshes_, textures_);
        // The sky once into each kind of frame buffer.
        if (index == 0) {
            FrameView sky = view_;
            sky.hasCamera = sky.drawSky = sky.landscapeSky = true;
            sky_.draw(sky);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderDevice::preload(const RenderWorld& world) {
    for (const Renderer* r : world.renderers()) {
        const auto* mr = dynamic_cast<const MeshRenderer*>(r);
        if (!mr) continue;
        for (const MeshRef* m = &mr->mesh(); *m; m = &(*m)->coarser) meshes_.get(*m);
        if (const Material* mat = mr->sharedMaterial().get(); mat && mat->texture()) textures_.get(mat->texture());
    }
}

void GlRenderDevice::drawFrame(Engine& engine, const RenderWorld* world) {
    stats_ = {};
    ++framesDrawn_;
    meshPass_.beginFrame();
    particles_.beginFrame();
    quads_.beginFrame();
    if (warmNext_ >= 0 && framesDrawn_ > kWarmUpAfterFrames) warmUp();
    const Scene* scene = engine.hasScene() ? &engine.activeScene() : nullptr;
    // By serial, not address: a new scene often lands where the old one stood.
    if (const std::uint64_t serial = scene ? scene->serial() : 0; serial != lastScene_) {
        // A new scene: meshes only the old one held can go.
        meshes_.collect();
        textures_.collect();
        lastScene_ = serial;
    }
    const Camera* camera = scene ? Camera::main(*scene) : nullptr;
    const RenderService* service = engine.findService<RenderService>();
    const AutoQuality::Pick at = service ? service->drawnAt() : AutoQuality::Pick{};
    stats_.quality = at.level;
    RenderQualitySettings quality = service ? service->drawSettings() : settingsFor(at.level);
    if (framesDrawn_ <= kWarmUpAfterFrames) {
        // The window's first frames: at the window's own size and without the sun's shadow map,
        // the two that cost a software driver code of their own (the stretch over the window,
        // the depth pass and the programs that sample it) before the title can first show.
        quality.renderScale = 1.f;
        quality.shadowMap = false;
    }
    buildFrameView(world, camera, size_, view_, lightScratch_, {quality.maxLocalLights, quality.viewDistance});
    // The scene at a lower resolution where the level asks for it; the screens stay sharp.
    const float scale = std::clamp(quality.renderScale, 0.25f, 1.f);
    // A part's size on screen, which picks its coarser mesh or skips it, is counted in the pixels
    // it is drawn into: at a lower resolution the far traffic's parts drop out sooner.
    view_.screenHeight *= scale;

    const int width = static_cast<int>(size_.x), height = static_cast<int>(size_.y);
    if (view_.hasCamera && world) {
        // The shadow map first: it has a frame buffer of its own.
        meshPass_.prepare(*world, view_, meshes_, textures_, {quality.shadowMap, quality.shadowMapSize});
        meshPass_.drawShadowMap();
    }
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaled = view_.hasCamera && scale < 0.999f && sceneTarget_.bind(sceneWidth, sceneHeight, width, height);
    // The target's storage is the window's size: the frame's clears stay in the corner drawn.
    if (scaled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, sceneWidth, sceneHeight);
    }
    if (!scaled) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_.sceneSize = scaled ? Vec2(static_cast<float>(sceneWidth), static_cast<float>(sceneHeight)) : size_;
    glViewport(0, 0, static_cast<GLsizei>(stats_.sceneSize.x), static_cast<GLsizei>(stats_.sceneSize.y));
    glDepthMask(GL_TRUE);
    if (view_.clearColor) {
        glClearColor(view_.background.r, view_.background.g, view_.background.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const UiSystem* ui = scene ? scene->findSystem<UiSystem>() : nullptr;
    if (view_.hasCamera) {
        if (world) meshPass_.drawOpaque(view_);
        // After the opaque meshes, at the far plane: only the pixels they left are shaded.
        sky_.draw(view_);
        if (world) {
            meshPass_.drawTransparent(view_);
            particles_.draw(*world, view_);
            const MeshPassStats& m = meshPass_.stats();
            stats_.meshDrawCalls = m.drawCalls;
            stats_.meshInstances = m.instances;
            stats_.meshTriangles = m.triangles + m.shadowTriangles;
            stats_.culled = m.culled;
            stats_.shadowCasters = m.shadowCasters;
            stats_.shadowDrawCalls = m.shadowDrawCalls;
            stats_.particles = particles_.particlesDrawn();
        }
        if (ui) {
            quads_.clear();
            ui_.addWorldTexts(*ui, quads_);
            quads_.flush(view_.viewProjection, true);
        }
        if (scaled) {
            glDisable(GL_SCISSOR_TEST);
            sceneTarget_.present(width, height);
            glViewport(0, 0, width, height);
        }
        if (quality.motionCue)
            motion_.draw(view_.motionCue, engine.time().realtimeSinceStartup, height > 0 ? size_.x / size_.y : 1.f);
        stats_.speedLines = motion_.drewLastFrame();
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
