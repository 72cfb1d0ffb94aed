#include "app/game.h"

#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "app/lap_race_record.h"
#include "app/run_record.h"
#include "app/run_report.h"
#include "app/script_runner.h"
#include "core/settings.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/random.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/traffic/run_views.h"
#include "platform/traffic/touch_driving.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_system.h"
#include "platform/window/windowed_loop.h"
#include "scenes/build_list.h"

namespace bl::app {
namespace {

/// The build index a --scene value names, or -1.
int resolveScene(const Engine& engine, const std::string& scene) {
    int index = -1;
    auto [p, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    if (ec == std::errc() && p == scene.data() + scene.size())
        return index >= 0 && index < static_cast<int>(engine.buildList().size()) ? index : -1;
    return engine.buildIndexOf(scene);
}

/// One line, rewritten in place, while a long run goes at a terminal.
class Progress {
public:
    Progress() : shown_(isatty(STDERR_FILENO) == 1) {}
    ~Progress() {
        if (drawn_) std::fputc('\n', stderr);
    }
    void tick(Engine& engine, std::int64_t frame) {
        if (!shown_ || frame % 30 != 0) return;
        float score = 0.f;
        if (engine.hasScene())
            if (auto* p = engine.activeScene().findObjectOfType<PlayerRunView>()) score = p->readout().score;
        std::fprintf(stderr, "\r  %7.1f s  %-14s  score %-10.0f", engine.time().realtimeSinceStartup,
                     engine.activeSceneName().c_str(), static_cast<double>(score));
        std::fflush(stderr);
        drawn_ = true;
    }

private:
    bool shown_;
    bool drawn_ = false;
};

/// A screen to open a window on, or a video driver asked for by name (offscreen, in tests).
bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

bool writeReport(const std::string& where, const std::string& text) {
    if (where == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return true;
    }
    std::ofstream out(where, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "buslane: cannot write the report to %s\n", where.c_str());
        return false;
    }
    return true;
}

}  // namespace

int runGame(const Options& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    BuildSettings settings = BuildSettings::defaults();
    if (options.settingsPath) {
        SettingsLoad load = loadSettings(*options.settingsPath);
        if (!load.ok()) {
            std::fprintf(stderr, "buslane: %s\n", load.error.c_str());
            return 2;
        }
        settings = load.settings;
    }
    setCurrentCulture(settings.culture);
    setCurrentSettings(settings);
    Random::seed(options.seed);

    // A script that cannot be read or parsed stops the run before it starts.
    std::vector<ScriptAction> actions;
    if (options.scriptPath) {
        ScriptParse script = loadScript(options.scriptPath->string());
        if (!script.ok()) {
            std::fprintf(stderr, "buslane: %s\n", script.error.c_str());
            return 2;
        }
        actions = std::move(script.actions);
    }

    Engine engine;
    scenes::registerTemplates();
    engine.setBuildList(scenes::buildList());

    if (options.listScenes) {
        for (std::size_t i = 0; i < engine.buildList().size(); ++i)
            if (engine.inBuildList(static_cast<int>(i))) std::printf("%zu %s\n", i, engine.buildList()[i].name.c_str());
        return 0;
    }
    int startIndex = resolveScene(engine, options.scene);
    if (startIndex < 0) {
        std::fprintf(stderr, "buslane: --scene %s is not in the build list (see --list-scenes)\n",
                     options.scene.c_str());
        return 2;
    }

    // Outside pages open in the player's browser; a headless run (a test, a script) only
    // records them.
    Application::setLaunching(!options.headless);
    LogCapture logLines;
    // The terminal gets warnings and errors; the report (and the log sinks) get every line.
    log::setEchoLevel(LogLevel::Warning);
    std::unique_ptr<SaveStore> store = SaveStore::open(options.savePath.value_or(SaveStore::defaultPath()));
    SaveStore::setActive(store.get());
    // Through the active store, not this one: the engine outlives it and says goodbye to its
    // last scene after the store has closed.
    engine.sceneUnloading.subscribe([](Scene&) {
        if (SaveStore* s = SaveStore::active()) s->flush();
    });
    engine.addFrameEndHook([](Engine&) {
        if (SaveStore* s = SaveStore::active()) s->pump();
    });

    auto& adverts = Adverts::install<RecordingAdService>(engine);
    enableUiInput(engine);
    ScriptRunner* script = options.scriptPath ? &engine.addService<ScriptRunner>(std::move(actions)) : nullptr;
    if (options.autopilot) engine.addService<Autopilot>();
    RunRecorder& recorder = engine.addService<RunRecorder>(engine);
    LapRaceRecorder& lapRaces = engine.addService<LapRaceRecorder>();
    if (options.listButtons)
        engine.sceneLoaded.subscribe([](Scene& scene) {
            std::printf("scene %d %s\n", scene.buildIndex(), scene.name().c_str());
            if (UiSystem* ui = scene.findSystem<UiSystem>())
                for (const std::string& line : ui->describeButtons())
                    if (line.find("  active  ") != std::string::npos) std::printf("  %s\n", line.c_str());
        });

    const double frameTime = 1.0 / options.fps;
    std::optional<std::int64_t> limit = frameLimit(options);
    bool headless = options.headless;
    if (!headless && !displayAvailable()) {
        // SDL would find a driver that draws to no screen at all: play on without one, with the
        // built-in driver on the highway, so the command still shows the game doing something.
        log::warning("No display (DISPLAY and WAYLAND_DISPLAY are unset): running headless, the autopilot driving");
        headless = true;
        if (!limit) limit = static_cast<std::int64_t>(120.0 * options.fps);
        if (!options.autopilot) engine.addService<Autopilot>();
        if (options.scene == Options{}.scene) startIndex = scenes::kHighwayDayScene;
    }
    if (!engine.startScene(startIndex)) return 1;
    std::int64_t frame = 0;
    int status = 0;
    if (!headless) {
        engine.addService<PlayerDriving>();
        window::LoopOptions loop;
        loop.window.title = "Buslane";
        loop.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (options.screenshotPath) {
            loop.screenshotPath = options.screenshotPath->string();
            loop.screenshotAt = options.screenshotAt;
        }
        if (limit) loop.runSeconds = static_cast<double>(*limit) * frameTime;
        const std::int64_t before = engine.time().frameCount;
        status = window::WindowedLoop::run(engine, loop, [](window::ExitReason, bool) {
            if (SaveStore* s = SaveStore::active()) s->flush();
        });
        frame = engine.time().frameCount - before;
        if (status != 0 && frame == 0) {
            // No display here: play on without one, with the built-in driver at the wheel, so
            // the command still shows the game doing something.
            log::warning("No window could be opened; running headless with the autopilot for two minutes");
            headless = true;
            status = 0;
            if (!limit) limit = static_cast<std::int64_t>(120.0 * options.fps);
            if (!options.autopilot) engine.addService<Autopilot>();
        }
    }
    if (headless) {
        if (!limit) log::info("Running until the game quits (use --frames or --seconds to stop earlier)");
        Progress progress;
        for (; (!limit || frame < *limit) && !engine.quitRequested(); ++frame) {
            engine.runFrame(frameTime);
            progress.tick(engine, frame);
        }
    }
    recorder.finish(engine);
    lapRaces.finish(engine);
    store->flush();

    ReportInputs in;
    in.options = &options;
    in.engine = &engine;
    in.recorder = &recorder;
    in.lapRaces = &lapRaces;
    in.script = script;
    in.adverts = adverts.described();
    in.log = logLines.lines();
    in.store = store.get();
    in.frames = frame;
    in.wallClockSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (options.reportPath && !writeReport(*options.reportPath, buildReport(in))) status = 1;
    if (headless && options.reportPath.value_or("") != "-") std::fputs(summarize(in).c_str(), stdout);
    SaveStore::setActive(nullptr);
    return status;
}

}  // namespace bl::app
