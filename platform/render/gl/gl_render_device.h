#pragma once
// The GPU side of the render service: draws the active scene's render world (sky, meshes,
// particles, world text), its screens and the advert placeholders into the current GL ES 3
// context. Made by the window once its context is current; a headless run never makes one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/gl/ad_overlay.h"
#include "platform/render/gl/font.h"
#include "platform/render/gl/frame_view.h"
#include "platform/render/gl/mesh_cache.h"
#include "platform/render/gl/mesh_pass.h"
#include "platform/render/gl/motion_pass.h"
#include "platform/render/gl/particle_pass.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/render/gl/scene_target.h"
#include "platform/render/gl/sky_pass.h"
#include "platform/render/gl/ui_pass.h"
#include "platform/render/render_device.h"
#include "platform/render/render_quality.h"

namespace bl::gl {

struct GlDeviceOptions {
    std::string fontPath = kDefaultFontPath;
    /// Where the linked shader programs are kept between runs (see program_cache); empty: not
    /// kept, built from their sources at each start.
    std::filesystem::path programCache;
    AdOverlayLook adOverlay;
};

struct FrameStats {
    int meshDrawCalls = 0;
    int meshInstances = 0;
    /// Triangles of the meshes drawn, the shadow map's included: what a software renderer's
    /// vertex work grows with.
    int meshTriangles = 0;
    int culled = 0;
    int particles = 0;
    int widgets = 0;
    int overlayDrawCalls = 0;
    /// Instances drawn into the sun's shadow map (0: no shadow map this frame).
    int shadowCasters = 0;
    int shadowDrawCalls = 0;
    bool speedLines = false;
    /// The level drawn at (AUTO's pick when AUTO is chosen), and the size the scene was drawn
    /// at (the screens are at full size).
    RenderQuality quality = RenderQuality::High;
    Vec2 sceneSize{0.f};
};

class GlRenderDevice : public RenderDevice {
public:
    /// Needs a current GL ES 3 context. Null, with the reason in the log, when the shaders do
    /// not build there. A font that does not load leaves screens without text, logged.
    static std::unique_ptr<GlRenderDevice> create(Vec2 screenSize, const GlDeviceOptions& options = {});
    /// The window's first frames are drawn at its own size and without the sun's shadow map:
    /// nothing at start that the title does not need.
    static constexpr long kPlainFirstFrames = 3;
    ~GlRenderDevice() override;

    Vec2 screenSize() const override { return size_; }
    /// The drawable's pixel size; the window sets it when it changes.
    void setScreenSize(Vec2 size) { size_ = size; }
    void drawFrame(Engine& engine, const RenderWorld* world) override;
    /// Uploads the meshes (each with its coarser stand-ins) and textures of every renderer.
    void preload(const RenderWorld& world) override;

    const FrameStats& stats() const { return stats_; }
    const Font& font() const { return font_; }
    /// The scenes' meshes uploaded and still kept on the GPU (the warm-up's own quad left out).
    std::size_t meshesOnGpu() const { return meshes_.size() - meshPass_.ownMeshes(); }

private:
    GlRenderDevice() = default;
    bool init(const GlDeviceOptions& options);

    Vec2 size_{1280.f, 720.f};
    Font font_;
    MeshCache meshes_;
    TextureCache textures_;
    SkyPass sky_;
    MeshPass meshPass_;
    MotionPass motion_;
    SceneTarget sceneTarget_;
    ParticlePass particles_;
    QuadBatch quads_;
    UiPass ui_;
    FrameView view_;
    AdOverlayLook adLook_;
    std::vector<std::pair<float, const Light*>> lightScratch_;
    /// Draws the next few of the warm-up's combinations (see MeshPass::warmUp), the sky's and
    /// the stretch of a lower-resolution frame over the window among them.
    void warmUp();
    /// The next of the warm-up's draws (-1: all done); frames drawn so far.
    int warmNext_ = 0;
    long framesDrawn_ = 0;
    /// The serial of the scene drawn last (0: none yet).
    std::uint64_t lastScene_ = 0;
    FrameStats stats_;
};

}  // namespace bl::gl
