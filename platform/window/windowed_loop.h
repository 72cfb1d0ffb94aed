#pragma once
// The game with a window: opens it, puts the GL renderer and the sound device behind the
// engine's services, and runs frames at the display's pace with the measured frame time
// until the player or the game ends it. Every way out (and every moment the app may be
// killed without another word: sent to the background, focus lost) calls the exit hook first,
// which is where the saved progress is flushed.
//
//     bl::window::LoopOptions options;
//     options.screenshotPath = "shot.png";  // --screenshot
//     options.screenshotAt = 3.0;           // --screenshot-at
//     int code = bl::window::WindowedLoop::run(engine, options, [&](bl::window::ExitReason) { store.flush(); });

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/gl/ad_overlay.h"
#include "platform/window/event_pump.h"
#include "platform/window/gl_window.h"

namespace bl::window {

struct LoopOptions {
    WindowSettings window;
    /// The font the screens use (only the one we ship).
    std::string fontPath;
    /// Where the linked shader programs are kept between runs (empty: nowhere).
    std::filesystem::path programCache;
    /// The words and colours of the advert placeholders.
    gl::AdOverlayLook adOverlay;
    /// Open the sound device (the game plays silently when there is none either way).
    bool audio = true;
    /// Write a PNG of the frame drawn once this many seconds of real time have passed.
    std::string screenshotPath;
    double screenshotAt = 0.0;
    /// End the run once the screenshot is written.
    bool quitAfterScreenshot = true;
    /// A CSV written as the run goes, a line a frame: the frame's CPU time in milliseconds
    /// (from the frame's start to the buffer swap), the whole frame's (the swap included, where
    /// a software renderer draws), and the renderer's draw calls and mesh instances. Empty: none.
    std::string frameStatsPath;
    /// End the run after this many seconds of real time; 0 runs until quit.
    double runSeconds = 0.0;
};

/// What a run did, by the loop's own clock (the engine's clock leaves out stalls it skips).
struct LoopStats {
    double seconds = 0.0;
    std::int64_t frames = 0;
};

/// Called on every way out (final) and on every moment to save (not final: the loop goes on).
using ExitHook = std::function<void(ExitReason reason, bool final)>;

class WindowedLoop {
public:
    /// Runs until the window is closed, the game quits or the time is up. 0 on a normal end;
    /// 1 when no window or renderer could be made (logged; the engine is left as it was) or a
    /// screenshot asked for could not be written. `stats`, when given, gets what the run did.
    /// In the web build the browser runs the frames and this never returns: the page keeps
    /// the game (and everything the caller made for it) alive for as long as it is open.
    static int run(Engine& engine, const LoopOptions& options, const ExitHook& onExit = {}, LoopStats* stats = nullptr);
    /// The page was hidden or is going away (web build): the exit hook saves, the run goes on.
    /// A page gets no event that it will be killed, only these.
    static void notifyHidden();
};

}  // namespace bl::window
