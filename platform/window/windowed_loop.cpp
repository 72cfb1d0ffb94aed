#include "platform/window/windowed_loop.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/audio/audio_listener.h"
#include "platform/audio/sdl/sdl_audio_device.h"
#include "platform/engine/allocation_tally.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/gl/ad_overlay.h"
#include "platform/render/gl/gl_render_device.h"
#include "platform/render/gl/screenshot.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_input.h"
#include "platform/window/sdl_haptics.h"

namespace bl::window {
namespace {

// A frame paced by the display that took longer than this missed its refresh.
constexpr double kMissedRefreshMs = 1000.0 / 60.0 * 1.25;
// A stall (a breakpoint, a window drag) is handed on as at most this, so nothing leaps.
constexpr double kMaxFrameSeconds = 0.25;
// The desktop stand-in for an interstitial closes itself after this long, as the real ones on a
// phone offer to; nobody should have to hunt for the X to get back to the road.
constexpr double kInterstitialSeconds = 5.0;
#ifdef __EMSCRIPTEN__
// The smallest text a player reads on a phone, in CSS pixels (a 360-pixel-tall screen shrinks
// the canvas's captions to a third of that).
constexpr float kMinimumTextCss = 12.f;
#endif

double secondsSince(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

#ifndef __EMSCRIPTEN__
constexpr double kTargetFrameSeconds = 1.0 / 60.0;

// The sound device pauses with the app in the background (a phone must not play on).
void suspendAudio(Engine& engine, bool suspend) {
    auto* listener = engine.findService<AudioListener>();
    if (!listener) return;
    if (auto* device = dynamic_cast<audio::SdlAudioDevice*>(&listener->device())) device->setSuspended(suspend);
}
#endif

// Everything one run of the loop holds, so a frame can be run by our own loop on the desktop
// and by the browser's animation frames on the web.
class RunningLoop {
public:
    RunningLoop(Engine& engine, const LoopOptions& options, const ExitHook& onExit, LoopStats* stats)
        : engine_(engine), options_(options), onExit_(onExit), stats_(stats) {}

    /// Opens the window and the devices; false (logged) when there is no window or renderer.
    bool open() {
        window_ = GlWindow::open(options_.window);
        if (!window_) return false;
        gl::GlDeviceOptions deviceOptions;
        if (!options_.fontPath.empty()) deviceOptions.fontPath = options_.fontPath;
        deviceOptions.adOverlay = options_.adOverlay;
        deviceOptions.programCache = options_.programCache;
        auto device = gl::GlRenderDevice::create(window_->drawableSize(), deviceOptions);
        if (!device) return false;
        gpu_ = device.get();
        engine_.service<RenderService>().setDevice(std::move(device));
        if (options_.audio) audio::startSdlAudio(engine_);
        startSdlHaptics(engine_);
        enableUiInput(engine_);
        input_ = &engine_.service<Input>();

        pump_.setGeometry(window_->windowSize(), window_->drawableSize());
        // An interstitial covers the game: taps go to its close box or nowhere.
        const bool advertsShown = options_.adOverlay.visible;
        if (AdBoard* board = gl::mutableAdBoard(engine_)) board->setDrawn(advertsShown);
        pump_.pressFilter = [this, advertsShown](Vec2 at) {
            AdBoard* board = gl::mutableAdBoard(engine_);
            if (!advertsShown || !board || !board->interstitialShowing()) return false;
            if (gl::interstitialCloseRect(gpu_->screenSize()).contains(at)) board->closeInterstitial();
            return true;
        };
        // Opened once and written with fprintf into its own buffer: a frame that is measured
        // makes no allocation for being measured.
        if (!options_.frameStatsPath.empty()) {
            frameStats_.reset(std::fopen(options_.frameStatsPath.c_str(), "w"));
            if (frameStats_) {
                // Where the program counts its allocations, each line has the frame's: the
                // game's and the libraries' (the GL driver's).
                std::fputs(allocationTally
                               ? "frame,cpu_ms,frame_ms,draw_calls,instances,triangles,allocs,driver_allocs\n"
                               : "frame,cpu_ms,frame_ms,draw_calls,instances,triangles\n",
                           frameStats_.get());
                if (allocationTally) tally_ = allocationTally();
            } else
                log::error("Frame stats: cannot write " + options_.frameStatsPath + "; the run goes on without them");
        }
        screenshotDone_ = options_.screenshotPath.empty();
        start_ = SDL_GetPerformanceCounter();
        last_ = start_;
        return true;
    }

    void notify(ExitReason reason, bool final) {
        log::info(std::string("Window: ") + exitReasonName(reason) + (final ? ", ending" : ", saving"));
        if (onExit_) onExit_(reason, final);
    }

    /// One frame: events, the game, the picture. False once the run should end.
    bool frame() {
        pump_.pollAll(*input_, SDL_GetTicks64());
        EventPump::Signals s = pump_.takeSignals();
        if (s.toggleFullscreen) window_->setFullscreen(!window_->fullscreen());
        if (s.focusLost) notify(ExitReason::FocusLost, false);
        if (s.enteredBackground) {
            notify(ExitReason::WentToBackground, false);
            waitInBackground(s);
        }
        if (s.quit) {
            reason_ = *s.quit;
            return false;
        }
        const Vec2 size = window_->drawableSize();
        pump_.setGeometry(window_->windowSize(), size);
        gpu_->setScreenSize(size);
#ifdef __EMSCRIPTEN__
        // The window's size is in CSS pixels: no caption smaller than a phone can read.
        if (const Vec2 css = window_->windowSize(); css.y > 0.f)
            Text::setMinimumPixelSize(kMinimumTextCss * size.y / css.y);
#endif

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::clamp(secondsSince(last_, now), 0.0, kMaxFrameSeconds);
        last_ = now;
        engine_.runFrame(dt);

        const double elapsed = secondsSince(start_, SDL_GetPerformanceCounter());
        if (stats_) {
            stats_->seconds = elapsed;
            ++stats_->frames;
        }
        const bool advertsShown = options_.adOverlay.visible;
        if (AdBoard* board = gl::mutableAdBoard(engine_); board && board->interstitialShowing()) {
            // Nothing drawn: nothing may stand between the player and the game either.
            if (!advertsShown) board->closeInterstitial();
            if (interstitialSince_ < 0.0) interstitialSince_ = elapsed;
            if (elapsed - interstitialSince_ >= kInterstitialSeconds) board->closeInterstitial();
        } else {
            interstitialSince_ = -1.0;
        }
        bool running = true;
        if (!screenshotDone_ && elapsed >= options_.screenshotAt) {
            screenshotDone_ = true;
            if (!gl::saveScreenshot(options_.screenshotPath, static_cast<int>(size.x), static_cast<int>(size.y)))
                result_ = 1;
            if (options_.quitAfterScreenshot) running = false;
        }
        const double cpuSeconds = secondsSince(now, SDL_GetPerformanceCounter());
        window_->swap();
        // The whole frame, the wait for the picture included, is what AUTO holds to the budget.
        // Where the swap waits for the display, every frame that fits reads as one refresh:
        // AUTO is then handed the work before the swap, which shows the room left, unless the
        // frame missed its refresh (it took two), which shows it is over.
        const double wholeMs = secondsSince(now, SDL_GetPerformanceCounter()) * 1000.0;
        const bool missedRefresh = wholeMs > kMissedRefreshMs;
        engine_.service<RenderService>().noteFrameTime(
            window_->vsync() && !missedRefresh ? std::min(wholeMs, cpuSeconds * 1000.0) : wholeMs);
        if (frameStats_) {
            const gl::FrameStats& drawn = gpu_->stats();
            std::fprintf(frameStats_.get(), "%lld,%.3f,%.3f,%d,%d,%d", static_cast<long long>(frameNumber_),
                         cpuSeconds * 1000.0, secondsSince(now, SDL_GetPerformanceCounter()) * 1000.0,
                         drawn.meshDrawCalls + drawn.shadowDrawCalls + drawn.overlayDrawCalls, drawn.meshInstances,
                         drawn.meshTriangles);
            if (allocationTally) {
                const AllocationTally t = allocationTally();
                std::fprintf(frameStats_.get(), ",%llu,%llu", static_cast<unsigned long long>(t.ours - tally_.ours),
                             static_cast<unsigned long long>(t.libraries - tally_.libraries));
                tally_ = t;
            }
            std::fputc('\n', frameStats_.get());
            // The first frame's line out at once: a reader learns when the window's first
            // frame was drawn (the start-up benchmark times it so).
            if (frameNumber_ == 0) std::fflush(frameStats_.get());
        }
        ++frameNumber_;
        if (engine_.quitRequested()) running = false;
        if (options_.runSeconds > 0.0 && elapsed >= options_.runSeconds) running = false;
#ifndef __EMSCRIPTEN__
        if (!window_->vsync()) {
            // Without a display's refresh to wait on, pace ourselves rather than spin a core.
            const double spent = secondsSince(now, SDL_GetPerformanceCounter());
            if (spent < kTargetFrameSeconds) SDL_Delay(static_cast<Uint32>((kTargetFrameSeconds - spent) * 1000.0));
        }
#endif
        return running;
    }

    /// The last word to the game, then the devices let go. The run's exit status.
    int finish() {
        notify(reason_, true);
        // GL objects go while their context is still current; the sound stops with the window.
        engine_.service<RenderService>().setDevice(std::make_unique<HeadlessRenderDevice>(window_->drawableSize()));
        if (options_.audio)
            if (auto* listener = engine_.findService<AudioListener>())
                listener->setDevice(std::make_unique<HeadlessAudioDevice>());
        window_.reset();
        return result_;
    }

private:
    void waitInBackground(EventPump::Signals& s) {
#ifdef __EMSCRIPTEN__
        // A page is never put to sleep here: the browser simply stops its animation frames.
        (void)s;
#else
        // No frames while away: the surface may be gone. Wait for the app to come back.
        suspendAudio(engine_, true);
        SDL_Event e;
        bool back = false;
        while (!back && !s.quit && SDL_WaitEvent(&e)) {
            pump_.handle(e, *input_);
            EventPump::Signals more = pump_.takeSignals();
            back = more.enteredForeground;
            if (more.quit) s.quit = more.quit;
        }
        suspendAudio(engine_, false);
        last_ = SDL_GetPerformanceCounter();
#endif
    }

    Engine& engine_;
    const LoopOptions& options_;
    const ExitHook& onExit_;
    LoopStats* stats_;
    std::unique_ptr<GlWindow> window_;
    gl::GlRenderDevice* gpu_ = nullptr;
    Input* input_ = nullptr;
    EventPump pump_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameStats_{nullptr, &std::fclose};
    std::int64_t frameNumber_ = 0;
    AllocationTally tally_;
    bool screenshotDone_ = true;
    Uint64 start_ = 0;
    Uint64 last_ = 0;
    ExitReason reason_ = ExitReason::QuitRequested;
    double interstitialSince_ = -1.0;
    int result_ = 0;
};

#ifdef __EMSCRIPTEN__
RunningLoop* webLoop = nullptr;

void webFrame() {
    if (!webLoop || webLoop->frame()) return;
    // The page stays; only the game is over. Its last word still saves, and the page offers
    // to start it again (a tab cannot close itself).
    emscripten_cancel_main_loop();
    webLoop->finish();
    webLoop = nullptr;
    EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
    });
}
#endif

}  // namespace

int WindowedLoop::run(Engine& engine, const LoopOptions& options, const ExitHook& onExit, LoopStats* stats) {
    RunningLoop loop(engine, options, onExit, stats);
    if (!loop.open()) return 1;
#ifdef __EMSCRIPTEN__
    // The browser runs the frames, one an animation frame. Nothing after this line runs: the
    // call leaves by unwinding to the browser, and this frame's locals (the loop and the
    // caller's game) stay where they are for as long as the page lives.
    webLoop = &loop;
    emscripten_set_main_loop(&webFrame, 0, 1);
    return 0;
#else
    while (loop.frame()) {
    }
    return loop.finish();
#endif
}

void WindowedLoop::notifyHidden() {
#ifdef __EMSCRIPTEN__
    if (webLoop) webLoop->notify(ExitReason::WentToBackground, false);
#endif
}

}  // namespace bl::window
