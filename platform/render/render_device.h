#pragma once
// The seam to the GPU. The render service hands the device the active scene's render world
// once a frame (and the screen size the UI lays out against); the GL device draws it, the
// headless one draws nothing. Nothing else in the game talks to a device.

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/render/auto_quality.h"
#include "platform/render/render_quality.h"

namespace bl {

class RenderWorld;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    /// Pixel size of what is drawn into (window, offscreen buffer).
    virtual Vec2 screenSize() const = 0;
    /// Draws one frame of the world; world is null when the scene has nothing to draw.
    virtual void drawFrame(Engine& engine, const RenderWorld* world) = 0;
    /// A scene was just built: what it draws may be made ready for the GPU now, in the frame
    /// that built it, rather than in the first frame that draws it.
    virtual void preload(const RenderWorld& /*world*/) {}
};

/// Draws nothing; reports the screen size it was given (tests lay out against it).
class HeadlessRenderDevice : public RenderDevice {
public:
    explicit HeadlessRenderDevice(Vec2 size = {1280.f, 720.f}) : size_(size) {}
    Vec2 screenSize() const override { return size_; }
    void setScreenSize(Vec2 size) { size_ = size; }
    void drawFrame(Engine&, const RenderWorld*) override { ++frames_; }
    long framesDrawn() const { return frames_; }

private:
    Vec2 size_;
    long frames_ = 0;
};

/// The engine-wide render step. Holds the device (headless until a window is opened).
class RenderService : public EngineService {
public:
    RenderService() : device_(std::make_unique<HeadlessRenderDevice>()) {}

    RenderDevice& device() { return *device_; }
    void setDevice(std::unique_ptr<RenderDevice> device);
    Vec2 screenSize() const { return device_->screenSize(); }

    /// The level chosen (AUTO among them); a change shows from the next frame on.
    RenderQuality quality() const { return quality_; }
    void setQuality(RenderQuality quality) { quality_ = quality; }
    /// What the frame is drawn at: the chosen level at the screen's size, or AUTO's pick.
    AutoQuality::Pick drawnAt() const;
    /// The settings of drawnAt(), its render scale in them.
    RenderQualitySettings drawSettings() const;
    /// A whole frame's time as the window measured it (the buffer swap included): AUTO's input.
    void noteFrameTime(double ms) { auto_.noteFrame(ms); }
    const AutoQuality& autoQuality() const { return auto_; }

    void render(Engine& engine) override;
    void sceneLoaded(Scene& scene) override;
    /// At the end of the frame that built a scene, after its components started: what their
    /// start made (a race's vehicles, a run's spawned car) is uploaded then too, not in the
    /// scene's first drawn frame.
    void endFrame(Engine& engine) override;
    /// The key AUTO tells scenes apart by: the scene's name (each run is a new scene of the same
    /// kind); 0 without one.
    static std::uint64_t sceneKey(Engine& engine);
    /// Drawn after the scene's other services (input first, UI after scene content).
    int order() const override { return 100; }

private:
    std::unique_ptr<RenderDevice> device_;
    RenderQuality quality_ = kDefaultRenderQuality;
    AutoQuality auto_;
    bool loadedThisFrame_ = false;
};

}  // namespace bl
