#include "platform/window/gl_window.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/render/gl/gl_api.h"

namespace bl::window {
namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// A laptop with a 1366 x 768 panel and a taskbar has less than 720 rows to give: the default
// window shrinks, keeping 16:9, to fit inside what the desktop leaves free, so the title bar and
// the bottom row of buttons stay on screen. Drivers that report no bounds (offscreen) keep it.
void fitDefaultSize(int& width, int& height) {
    // The offscreen driver's made-up display would shrink every screenshot: only a real desktop
    // has a size worth fitting.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") return;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // Leave room for the window's own frame and title bar, which the usable bounds include.
    const int roomW = usable.w * 9 / 10, roomH = usable.h * 9 / 10;
    if (width <= roomW && height <= roomH) return;
    const double scale = std::min(static_cast<double>(roomW) / width, static_cast<double>(roomH) / height);
    width = std::max(320, static_cast<int>(width * scale));
    height = std::max(180, static_cast<int>(height * scale));
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const WindowSettings& s) {
    // A gamepad is welcome but not needed: a machine without joystick support still plays.
    Uint32 started = kSubsystems;
    if (SDL_InitSubSystem(started) != 0) {
        started = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
        if (SDL_InitSubSystem(started) != 0) {
            log::error(std::string("No window: SDL video could not start (") + SDL_GetError() + ")");
            return nullptr;
        }
    }
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->subsystems_ = started;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = s.width > 0 ? s.width : 1280, height = s.height > 0 ? s.height : 720;
    if (s.width <= 0 || s.height <= 0) fitDefaultSize(width, height);
    w->window_ =
        SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        log::error(std::string("No window: ") + SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        log::error(std::string("No OpenGL ES 3.0 context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    w->vsync_ = s.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

GlWindow::~GlWindow() {
#ifndef __EMSCRIPTEN__
    if (frameQueries_[0]) glDeleteQueries(2, frameQueries_);
#endif
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(subsystems_);
}

Vec2 GlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 GlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool GlWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void GlWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warning(std::string("Full screen could not be switched: ") + SDL_GetError());
}

void GlWindow::swap() {
#ifndef __EMSCRIPTEN__
    // A software renderer (llvmpipe, and an offscreen surface on any driver) takes the frame and
    // returns at once, drawing it on its own threads later. Left alone, the game queues frame
    // after frame faster than they are drawn until the driver's queue is full, and then stops
    // for seconds while the whole backlog is drawn. One frame in flight keeps the game and the
    // picture together and still lets the next frame's simulation run while this one is drawn.
    //
    // The mark after each frame is an empty occlusion query (no draw inside it, so it costs the
    // rasteriser nothing), put in after the frame's last draw; its result is there once the
    // frame has been drawn.
    if (!frameQueries_[0]) glGenQueries(2, frameQueries_);
    glBeginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, frameQueries_[frameQuery_]);
    glEndQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
    queryPending_[frameQuery_] = true;
    frameQuery_ ^= 1;
#endif
    SDL_GL_SwapWindow(window_);
    // In a page the browser takes the frame when the animation frame ends and paces the next
    // one itself (and WebGL allows no wait for the picture).
#ifndef __EMSCRIPTEN__
    // The other query marks the frame before this one: waited for here, and free for the next.
    if (queryPending_[frameQuery_]) {
        GLuint passed = 0;
        glGetQueryObjectuiv(frameQueries_[frameQuery_], GL_QUERY_RESULT, &passed);
        queryPending_[frameQuery_] = false;
    }
#endif
}

}  // namespace bl::window
