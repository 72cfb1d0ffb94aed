#include "platform/window/windowed_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/audio/audio_listener.h"
#include "platform/audio/sdl/sdl_audio_device.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/gl/ad_overlay.h"
#include "platform/render/gl/gl_render_device.h"
#include "platform/render/gl/screenshot.h"
#include "platform/ui/ui_input.h"
#include "platform/window/sdl_haptics.h"

namespace bl::window {
namespace {

// A stall (a breakpoint, a window drag) is handed on as at most this, so nothing leaps.
constexpr double kMaxFrameSeconds = 0.25;
// The desktop stand-in for an interstitial closes itself after this long, as the real ones on a
// phone offer to; nobody should have to hunt for the X to get back to the road.
constexpr double kInterstitialSeconds = 5.0;
constexpr double kTargetFrameSeconds = 1.0 / 60.0;

double secondsSince(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The sound device pauses with the app in the background (a phone must not play on).
void suspendAudio(Engine& engine, bool suspend) {
    auto* listener = engine.findService<AudioListener>();
    if (!listener) return;
    if (auto* device = dynamic_cast<audio::SdlAudioDevice*>(&listener->device())) device->setSuspended(suspend);
}

}  // namespace

int WindowedLoop::run(Engine& engine, const LoopOptions& options, const ExitHook& onExit, LoopStats* stats) {
    auto window = GlWindow::open(options.window);
    if (!window) return 1;
    gl::GlDeviceOptions deviceOptions;
    if (!options.fontPath.empty()) deviceOptions.fontPath = options.fontPath;
    deviceOptions.adOverlay = options.adOverlay;
    auto device = gl::GlRenderDevice::create(window->drawableSize(), deviceOptions);
    if (!device) return 1;
    gl::GlRenderDevice* gpu = device.get();
    RenderService& render = engine.service<RenderService>();
    render.setDevice(std::move(device));
    if (options.audio) audio::startSdlAudio(engine);
    startSdlHaptics(engine);
    enableUiInput(engine);
    Input& input = engine.service<Input>();

    EventPump pump;
    pump.setGeometry(window->windowSize(), window->drawableSize());
    // An interstitial covers the game: taps go to its close box or nowhere.
    const bool advertsShown = options.adOverlay.visible;
    if (AdBoard* board = gl::mutableAdBoard(engine)) board->setDrawn(advertsShown);
    pump.pressFilter = [&engine, &gpu, advertsShown](Vec2 at) {
        AdBoard* board = gl::mutableAdBoard(engine);
        if (!advertsShown || !board || !board->interstitialShowing()) return false;
        if (gl::interstitialCloseRect(gpu->screenSize()).contains(at)) board->closeInterstitial();
        return true;
    };
    auto notify = [&](ExitReason reason, bool final) {
        log::info(std::string("Window: ") + exitReasonName(reason) + (final ? ", ending" : ", saving"));
        if (onExit) onExit(reason, final);
    };

    int result = 0;
    // Opened once and written with fprintf into its own buffer: a frame that is measured
    // makes no allocation for being measured.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameStats(nullptr, &std::fclose);
    if (!options.frameStatsPath.empty()) {
        frameStats.reset(std::fopen(options.frameStatsPath.c_str(), "w"));
        if (frameStats)
            std::fputs("frame,cpu_ms,frame_ms,draw_calls,instances\n", frameStats.get());
        else
            log::error("Frame stats: cannot write " + options.frameStatsPath + "; the run goes on without them");
    }
    std::int64_t frameNumber = 0;
    bool screenshotDone = options.screenshotPath.empty();
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    ExitReason reason = ExitReason::QuitRequested;
    bool running = true;
    double interstitialSince = -1.0;
    while (running) {
        pump.pollAll(input, SDL_GetTicks64());
        EventPump::Signals s = pump.takeSignals();
        if (s.toggleFullscreen) window->setFullscreen(!window->fullscreen());
        if (s.focusLost) notify(ExitReason::FocusLost, false);
        if (s.enteredBackground) {
            notify(ExitReason::WentToBackground, false);
            // No frames while away: the surface may be gone. Wait for the app to come back.
            suspendAudio(engine, true);
            SDL_Event e;
            bool back = false;
            while (!back && !s.quit && SDL_WaitEvent(&e)) {
                pump.handle(e, input);
                EventPump::Signals more = pump.takeSignals();
                back = more.enteredForeground;
                if (more.quit) s.quit = more.quit;
            }
            suspendAudio(engine, false);
            last = SDL_GetPerformanceCounter();
        }
        if (s.quit) {
            reason = *s.quit;
            break;
        }
        const Vec2 size = window->drawableSize();
        pump.setGeometry(window->windowSize(), size);
        gpu->setScreenSize(size);

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::clamp(secondsSince(last, now), 0.0, kMaxFrameSeconds);
        last = now;
        engine.runFrame(dt);

        const double elapsed = secondsSince(start, SDL_GetPerformanceCounter());
        if (stats) {
            stats->seconds = elapsed;
            ++stats->frames;
        }
        if (AdBoard* board = gl::mutableAdBoard(engine); board && board->interstitialShowing()) {
            // Nothing drawn: nothing may stand between the player and the game either.
            if (!advertsShown) board->closeInterstitial();
            if (interstitialSince < 0.0) interstitialSince = elapsed;
            if (elapsed - interstitialSince >= kInterstitialSeconds) board->closeInterstitial();
        } else {
            interstitialSince = -1.0;
        }
        if (!screenshotDone && elapsed >= options.screenshotAt) {
            screenshotDone = true;
            if (!gl::saveScreenshot(options.screenshotPath, static_cast<int>(size.x), static_cast<int>(size.y)))
                result = 1;
            if (options.quitAfterScreenshot) running = false;
        }
        const double cpuSeconds = secondsSince(now, SDL_GetPerformanceCounter());
        window->swap();
        if (frameStats) {
            const gl::FrameStats& drawn = gpu->stats();
            std::fprintf(frameStats.get(), "%lld,%.3f,%.3f,%d,%d\n", static_cast<long long>(frameNumber),
                         cpuSeconds * 1000.0, secondsSince(now, SDL_GetPerformanceCounter()) * 1000.0,
                         drawn.meshDrawCalls + drawn.overlayDrawCalls, drawn.meshInstances);
        }
        ++frameNumber;
        if (engine.quitRequested()) running = false;
        if (options.runSeconds > 0.0 && elapsed >= options.runSeconds) running = false;
        if (!window->vsync()) {
            // Without a display's refresh to wait on, pace ourselves rather than spin a core.
            const double spent = secondsSince(now, SDL_GetPerformanceCounter());
            if (spent < kTargetFrameSeconds) SDL_Delay(static_cast<Uint32>((kTargetFrameSeconds - spent) * 1000.0));
        }
    }
    notify(reason, true);

    // GL objects go while their context is still current; the sound stops with the window.
    render.setDevice(std::make_unique<HeadlessRenderDevice>(window->drawableSize()));
    if (options.audio)
        if (auto* listener = engine.findService<AudioListener>())
            listener->setDevice(std::make_unique<HeadlessAudioDevice>());
    return result;
}

}  // namespace bl::window
