#pragma once
// A real GL ES 3 context for renderer tests: an offscreen SDL window (SDL_VIDEODRIVER=offscreen
// needs no display), the GL device installed on a fresh engine, and pixel read-back. Tests
// skip with the reason when this machine can make no context at all.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/gl/gl_render_device.h"
#include "platform/render/gl/screenshot.h"
#include "platform/render/material.h"
#include "platform/window/gl_window.h"

namespace bl::testing {

inline constexpr int kShotWidth = 320;
inline constexpr int kShotHeight = 180;

using Pixel = std::array<int, 3>;

class GlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        MaterialLibrary::clear();
        window::WindowSettings settings;
        settings.width = kShotWidth;
        settings.height = kShotHeight;
        settings.hidden = true;
        settings.vsync = false;
        window_ = window::GlWindow::open(settings);
        if (!window_)
            GTEST_SKIP() << "no GL ES 3 context on this machine (SDL_VIDEODRIVER offscreen or a display needed)";
        size_ = window_->drawableSize();
        engine.setBuildList({{"Test", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
        // A fixed level: what AUTO picks depends on how fast the machine draws.
        engine.service<RenderService>().setQuality(RenderQuality::High);
        installDevice({});
    }
    void TearDown() override {
        // GL objects go while the context lives.
        engine.service<RenderService>().setDevice(std::make_unique<HeadlessRenderDevice>());
        window_.reset();
    }
    void installDevice(const gl::GlDeviceOptions& options) {
        auto device = gl::GlRenderDevice::create(size_, options);
        ASSERT_TRUE(device) << "the GL device did not build its shaders";
        device_ = device.get();
        engine.service<RenderService>().setDevice(std::move(device));
        // Past the window's first, plain frames: the tests draw as every later frame does.
        engine.runFrames(static_cast<int>(gl::GlRenderDevice::kPlainFirstFrames), 1.0 / 60.0);
    }
    Scene& scene() { return engine.activeScene(); }

    /// Draws one frame and reads it back (rows from the top).
    void draw() {
        engine.runFrame(1.0 / 60.0);
        pixels_ = gl::readPixels(width(), height());
    }
    int width() const { return static_cast<int>(size_.x); }
    int height() const { return static_cast<int>(size_.y); }
    /// x from the left, y from the top, as fractions of the picture.
    Pixel at(float fx, float fy) const {
        const int x = std::clamp(static_cast<int>(fx * static_cast<float>(width())), 0, width() - 1);
        const int y = std::clamp(static_cast<int>(fy * static_cast<float>(height())), 0, height() - 1);
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    /// Pixels in a region (fractions, from the top-left) that differ from the colour by more
    /// than a little.
    int countDifferent(float x0, float y0, float x1, float y1, Pixel background) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * static_cast<float>(height()));
             y < static_cast<int>(y1 * static_cast<float>(height())); ++y)
            for (int x = static_cast<int>(x0 * static_cast<float>(width()));
                 x < static_cast<int>(x1 * static_cast<float>(width())); ++x) {
                const Pixel p = at((static_cast<float>(x) + 0.5f) / static_cast<float>(width()),
                                   (static_cast<float>(y) + 0.5f) / static_cast<float>(height()));
                if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) >
                    24)
                    ++n;
            }
        return n;
    }

    Engine engine;
    gl::GlRenderDevice* device_ = nullptr;

private:
    std::unique_ptr<window::GlWindow> window_;
    Vec2 size_{0.f};
    std::vector<std::uint8_t> pixels_;
};

}  // namespace bl::testing
