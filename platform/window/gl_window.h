#pragma once
// An SDL2 window with an OpenGL ES 3.0 context: the desktop's window, a phone's surface, or
// with SDL_VIDEODRIVER=offscreen an EGL pbuffer that needs no display at all (tests, CI).

#include <memory>
#include <string>

#include "platform/engine/math.h"

struct SDL_Window;

namespace bl::window {

struct WindowSettings {
    std::string title = "Buslane";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    /// Not shown on screen (tests); drawing and reading back still work.
    bool hidden = false;
    bool vsync = true;
};

class GlWindow {
public:
    /// Opens the window and makes its context current. Null, with the reason in the log, when
    /// there is no display or no GL ES 3 context to be had.
    static std::unique_ptr<GlWindow> open(const WindowSettings& settings);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    /// Pixels drawn into (larger than the window's size on a high-density screen).
    Vec2 drawableSize() const;
    /// The window's size in the units its events use.
    Vec2 windowSize() const;
    /// Whether the swap waits for the display's refresh (otherwise the loop paces itself).
    bool vsync() const { return vsync_; }
    bool fullscreen() const;
    void setFullscreen(bool on);
    /// Shows the frame drawn, then waits until the GPU has finished the frame before it, so
    /// the game never runs more than one frame ahead of what is drawn.
    void swap();

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    unsigned subsystems_ = 0;
#ifndef __EMSCRIPTEN__
    /// Two queries, one for each of the last two frames, ended as each frame is swapped: a
    /// query's result is there once everything before it has been drawn. Kept from frame to
    /// frame, where a fence is made anew each time (and costs the driver two allocations).
    /// (A page is paced by the browser.)
    unsigned frameQueries_[2] = {0, 0};
    bool queryPending_[2] = {false, false};
    int frameQuery_ = 0;
#endif
};

}  // namespace bl::window
