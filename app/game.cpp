#include "app/game.h"

#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/lap_race_record.h"
#include "app/monkey.h"
#include "app/run_record.h"
#include "app/run_report.h"
#include "app/script_runner.h"
#include "audio/quality_switch.h"
#include "core/challenge.h"
#include "core/scene_table.h"
#include "core/settings.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/random.h"
#include "platform/net/http.h"
#include "platform/racekit/race_autopilot.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/traffic/roadside.h"
#include "platform/traffic/run_views.h"
#include "platform/traffic/touch_driving.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_system.h"
#include "platform/window/windowed_loop.h"
#include "scenes/advert_overlay.h"
#include "scenes/build_list.h"
#include "scenes/challenge_setup.h"
#include "scenes/music.h"
#include "scenes/sounds.h"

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
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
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
        std::fprintf(stderr, "buslane: cannot write the report to %s\n", log::printable(where, 300).c_str());
        return false;
    }
    return true;
}

/// Reads the settings file and the script; a message and false when either is broken, so the
/// run stops before it starts.
bool readInputs(const Options& options, std::vector<ScriptAction>& actions) {
    BuildSettings settings = BuildSettings::defaults();
    if (options.settingsPath) {
        SettingsLoad load = loadSettings(*options.settingsPath);
        if (!load.ok()) {
            std::fprintf(stderr, "buslane: %s\n", log::printable(load.error, 500).c_str());
            return false;
        }
        settings = load.settings;
    }
    setCurrentCulture(settings.culture);
    setCurrentSettings(settings);
    Random::seed(options.seed);
    if (options.scriptPath) {
        ScriptParse script = loadScript(options.scriptPath->string());
        if (!script.ok()) {
            std::fprintf(stderr, "buslane: %s\n", log::printable(script.error, 500).c_str());
            return false;
        }
        actions = std::move(script.actions);
    }
    return true;
}

void printBuildList(const Engine& engine) {
    for (std::size_t i = 0; i < engine.buildList().size(); ++i)
        if (engine.inBuildList(static_cast<int>(i))) std::printf("%zu %s\n", i, engine.buildList()[i].name.c_str());
}

/// Exit status when another copy of the game holds the save and the command line said to end.
constexpr int kSaveInUseStatus = 3;
/// Exit status when the run's progress could not be saved at the end.
constexpr int kNotSavedStatus = 4;

/// One line per commit, written before it starts and after it is on disk, unbuffered so a
/// killed game leaves every line it wrote.
void traceCommits(SaveStore& store, const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        std::fprintf(stderr, "buslane: cannot write the commit trace to %s\n", log::printable(path.string()).c_str());
        return;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    // The file lives as long as the process: the store may commit until its very end.
    store.setCommitObserver([file](bool done, std::uint64_t sequence, const std::vector<SaveEntry>& written) {
        std::string line = fmt::format("{} {}", done ? "done" : "begin", sequence);
        for (const SaveEntry& e : written)
            if (const auto* v = std::get_if<std::int32_t>(&e.value)) line += fmt::format(" {}={}", e.key, *v);
        line += '\n';
        std::fputs(line.c_str(), file);
    });
}

/// Opens the save store and makes it the active one, saved whenever a scene goes and pumped
/// at the end of every frame. Null when another copy holds the save and the player did not
/// ask to play on without saving.
std::unique_ptr<SaveStore> openStore(Engine& engine, const Options& options) {
    const std::filesystem::path path = options.savePath.value_or(SaveStore::defaultPath());
    std::unique_ptr<SaveStore> store;
    // A listing shows the buttons the player would see, and leaves the player's save alone.
    if (options.listButtons)
        store = SaveStore::openCopy(path, "a listing does not save");
    else if (options.challenge)
        store = SaveStore::openCopy(path, "a friend's challenge is played on a copy of the save");
    else
        store = SaveStore::open(path);
    if (store->inUseElsewhere() && !options.playWhenSaveInUse) {
        std::fprintf(stderr,
                     "buslane: the save %s is in use by another copy of the game; close it, or start with "
                     "--if-save-in-use play to play without saving\n",
                     log::printable(path.string()).c_str());
        return nullptr;
    }
    if (options.commitTracePath) traceCommits(*store, *options.commitTracePath);
    for (const SaveEntry& seed : options.storeSeeds) {
        if (const auto* i = std::get_if<std::int32_t>(&seed.value)) store->setInt(seed.key, *i);
        if (const auto* f = std::get_if<float>(&seed.value)) store->setFloat(seed.key, *f);
        if (const auto* t = std::get_if<std::string>(&seed.value)) store->setString(seed.key, *t);
    }
    if (options.challenge)
        for (const SaveEntry& e : scenes::challengeEntries(*options.challenge))
            store->setInt(e.key, std::get<std::int32_t>(e.value));
    // On disk before the first frame, like a save the game was started on.
    if (!options.storeSeeds.empty()) store->flush();
    SaveStore::setActive(store.get());
    // Through the active store, not this one: the engine outlives it and says goodbye to its
    // last scene after the store has closed.
    engine.sceneUnloading.subscribe([](Scene&) {
        if (SaveStore* s = SaveStore::active()) s->flush();
    });
    engine.addFrameEndHook([](Engine&) {
        if (SaveStore* s = SaveStore::active()) s->pump();
    });
    return store;
}

void listButtonsOnLoad(Engine& engine) {
    engine.sceneLoaded.subscribe([](Scene& scene) {
        std::printf("scene %d %s\n", scene.buildIndex(), scene.name().c_str());
        UiSystem* ui = scene.findSystem<UiSystem>();
        if (!ui) return;
        // The buttons on screen now first; then those of screens that show later (a pause
        // menu, a race's results), which a script presses once they are up.
        const std::vector<std::string> lines = ui->describeButtons();
        for (const std::string& line : lines)
            if (line.find("  active  ") != std::string::npos) std::printf("  %s\n", line.c_str());
        bool heading = false;
        for (const std::string& line : lines) {
            if (line.find("  active  ") != std::string::npos) continue;
            if (!heading) std::printf("  on screens shown later:\n");
            heading = true;
            std::printf("    %s\n", line.c_str());
        }
    });
}

/// How the frames are run: in a window or not, and for how many.
struct FramePlan {
    bool headless = false;
    std::optional<std::int64_t> limit;
    double frameTime = 1.0 / 60.0;
};

/// The built-in drivers: the traffic run's on the highway, the race kit's in a race.
void addAutopilot(Engine& engine) {
    engine.addService<Autopilot>();
    engine.addService<racekit::RaceAutopilot>();
}

/// No screen to draw on: play on without one, with the built-in driver at the wheel for two
/// minutes unless told otherwise, so the command still shows the game doing something.
void playWithoutScreen(Engine& engine, const Options& options, FramePlan& plan) {
    plan.headless = true;
    if (!plan.limit) plan.limit = static_cast<std::int64_t>(120.0 / plan.frameTime);
    if (!options.autopilot) addAutopilot(engine);
}

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

/// Runs frames in a window until it closes, the game quits or the time is up; the frames run
/// and the loop's exit status.
int runWindowed(Engine& engine, const Options& options, const FramePlan& plan,
                const std::filesystem::path& programCache, std::int64_t& frames) {
    engine.addService<PlayerDriving>();
    // The music and sounds are made while the window opens and the title shows, not when they
    // are first heard (by the sound card's thread, in the middle of a mix).
#ifdef __EMSCRIPTEN__
    // A page has one thread: a track a frame, between the frames, so the title still moves.
    engine.addFrameEndHook([next = std::size_t{0}](Engine&) mutable {
        constexpr auto kTracks = static_cast<std::size_t>(music::kTrackCount);
        constexpr std::size_t kSounds = std::tuple_size_v<decltype(sounds::all())>;
        if (next >= 2 * kTracks + kSounds) return;
        const AudioClipRef clip =
            next < 2 * kTracks ? music::tracks(next >= kTracks)[next % kTracks] : sounds::all()[next - 2 * kTracks];
        ++next;
        if (clip) clip->samples();
    });
#else
    // Started at the end of the window's first frame, not before: on the way to that frame the
    // thread's allocations contended with the window's own start (the driver's libraries
    // mapped, its context made), which took a tenth longer for it.
    struct WarmUp {
        std::jthread thread;
        bool started = false;
    };
    auto warmUp = std::make_shared<WarmUp>();
    engine.addFrameEndHook([warmUp](Engine&) {
        if (warmUp->started) return;
        warmUp->started = true;
        warmUp->thread = std::jthread([] {
            for (const AudioClipRef& clip : sounds::all())
                if (clip) clip->samples();
            for (bool run : {false, true})
                for (const AudioClipRef& track : music::tracks(run))
                    if (track) track->samples();
            // Last: a run starts seconds after the garage's music is first wanted.
            roadside::asphaltTexture();
            roadside::grassTexture();
        });
    });
#endif
    window::LoopOptions loop;
    loop.window.title = "Buslane";
    loop.window.width = options.windowWidth;
    loop.window.height = options.windowHeight;
    loop.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    loop.programCache = programCache;
    loop.adOverlay = scenes::advertOverlay();
    loop.adOverlay.visible = options.advertPlaceholders;
    if (options.screenshotPath) {
        loop.screenshotPath = options.screenshotPath->string();
        loop.screenshotAt = options.screenshotAt;
    }
    if (options.frameStatsPath) loop.frameStatsPath = options.frameStatsPath->string();
    if (plan.limit) loop.runSeconds = static_cast<double>(*plan.limit) * plan.frameTime;
    // A stop signal ends a window run the way quitting does: saved, reported, its status told.
    engine.addFrameEndHook([](Engine& e) {
        if (stopSignal != 0) e.quit();
    });
    const std::int64_t before = engine.time().frameCount;
    const int status = window::WindowedLoop::run(engine, loop, [](window::ExitReason, bool) {
        if (SaveStore* s = SaveStore::active()) s->flush();
    });
    frames = engine.time().frameCount - before;
#ifndef __EMSCRIPTEN__
    // Done with before the run goes on without the window (the hook stays, started).
    if (warmUp->thread.joinable()) warmUp->thread.join();
#endif
    return status;
}

/// Runs frames at the fixed frame time from frame `frames` on, until the limit, a quit or
/// Ctrl+C / SIGTERM (which end the run as a quit does: saved, reported). The signal, if one
/// ended it.
int runHeadless(Engine& engine, const FramePlan& plan, std::int64_t& frames) {
    if (!plan.limit)
        std::fputs(
            "buslane: running headless until the game quits; Ctrl+C ends the run (progress is saved), or "
            "give --seconds or --frames\n",
            stderr);
    Progress progress;
    for (; (!plan.limit || frames < *plan.limit) && !engine.quitRequested() && stopSignal == 0; ++frames) {
        engine.runFrame(plan.frameTime);
        progress.tick(engine, frames);
    }
    return stopSignal;
}

/// From the start of a run to its end, Ctrl+C, SIGTERM and SIGHUP (a closed terminal) only ask
/// the run to stop, so one that comes while the first scene is still being built ends the run
/// as cleanly as one that comes later, in a window or not. The old handlers come back when the
/// run is over.
class StopSignals {
public:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

    StopSignals() {
        stopSignal = 0;
        // SDL would otherwise take SIGINT and SIGTERM for a closed window, and the run would
        // end with 0 as if the player had closed it.
        setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &old_[i]);
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &old_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction old_[std::size(kSignals)]{};
};

/// A report that cannot be written is found before the run, not after it: why not, or nothing.
std::optional<std::string> reportProblem(const std::string& where) {
    if (where == "-") return std::nullopt;
    std::error_code ec;
    // A name too long for the file system, a folder that is a file: said, never thrown.
    const bool existed = std::filesystem::exists(where, ec);
    if (ec) return ec.message();
    if (std::filesystem::is_directory(where, ec)) return std::string("it is a folder");
    std::ofstream probe(where, std::ios::binary | std::ios::app);
    if (!probe) return std::string(std::strerror(errno));
    probe.close();
    if (!existed) std::filesystem::remove(where, ec);
    return std::nullopt;
}

/// The web lookups' layer: it reaches the two service hosts and nothing else. A headless run (a
/// test, a balancing script) reaches only those its settings file names, and none without.
Network& installNetwork(Engine& engine, const BuildSettings& settings, bool headless) {
    HttpSettings http;
    http.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    http.timeoutSeconds = settings.requestTimeoutSeconds;
    http.maxBodyBytes = static_cast<std::size_t>(settings.maxReplyBytes);
    http.caFile = settings.caFile;
    std::vector<std::string> hosts;
    if (!headless || settings.geolocationHostGiven) hosts.push_back(settings.geolocationHost);
    if (!headless || settings.weatherHostGiven) hosts.push_back(settings.weatherHost);
    return engine.addService<Network>(std::move(http), NetworkPolicy::only(std::move(hosts)));
}

}  // namespace

int runGame(const Options& options) {
    const auto wallStart = std::chrono::steady_clock::now();
#ifndef __EMSCRIPTEN__
    StopSignals signals;
#endif
    std::vector<ScriptAction> actions;
    if (!readInputs(options, actions)) return 2;
    if (options.reportPath)
        if (const auto problem = reportProblem(*options.reportPath)) {
            std::fprintf(stderr, "buslane: cannot write the report to %s: %s\n",
                         log::printable(*options.reportPath, 300).c_str(), problem->c_str());
            return 2;
        }

    Engine engine;
    scenes::registerTemplates();
    engine.setBuildList(scenes::buildList());
    if (options.listScenes) {
        printBuildList(engine);
        return 0;
    }
    int startIndex = resolveScene(engine, options.scene);
    if (startIndex < 0) {
        std::fprintf(stderr, "buslane: --scene %s is not in the build list (see --list-scenes)\n",
                     log::printable(options.scene, 80).c_str());
        return 2;
    }

    // Outside pages open in the player's browser; a headless run (a test, a script) only
    // records them.
    Application::setLaunching(!options.headless);
    // Bounded: a run of hours logs a line a frame ("No worries"), and the report shows the end.
    LogCapture logLines(2000);
    // The terminal gets warnings and errors; the report (and the log sinks) get every line.
    log::setEchoLevel(LogLevel::Warning);
    std::unique_ptr<SaveStore> store = openStore(engine, options);
    if (!store) return kSaveInUseStatus;
    applyQuality(engine, store.get(), options.quality);
    auto& adverts = Adverts::install<RecordingAdService>(engine);
    enableUiInput(engine);
    ScriptRunner* script = options.scriptPath ? &engine.addService<ScriptRunner>(std::move(actions)) : nullptr;
    if (options.autopilot) addAutopilot(engine);
    if (options.monkeySeed) engine.addService<Monkey>(*options.monkeySeed);
    RunRecorder& recorder = engine.addService<RunRecorder>(engine);
    LapRaceRecorder& lapRaces = engine.addService<LapRaceRecorder>();
    if (options.listButtons) listButtonsOnLoad(engine);

    FramePlan plan;
    plan.frameTime = 1.0 / options.fps;
    plan.limit = frameLimit(options);
    plan.headless = options.headless;
    if (!plan.headless && !displayAvailable()) {
        // SDL would find a driver that draws to no screen at all.
        log::warning("No display (DISPLAY and WAYLAND_DISPLAY are unset): running headless, the autopilot driving");
        playWithoutScreen(engine, options, plan);
        if (options.scene == Options{}.scene) startIndex = scene_table::kHighwayDay;
    }
    Network& network = installNetwork(engine, currentSettings(), plan.headless);
    challenges::setActive(options.challenge);
    if (!engine.startScene(startIndex)) return 1;
    std::int64_t frames = 0;
    int status = 0;
    if (!plan.headless) {
        // The driver's shader binaries live beside the save: a save kept in memory keeps none.
        const std::filesystem::path programCache =
            store->persistent() ? options.savePath.value_or(SaveStore::defaultPath()).parent_path() / "shader-binaries"
                                : std::filesystem::path();
        status = runWindowed(engine, options, plan, programCache, frames);
        if (status != 0 && frames == 0) {
            log::warning("No window could be opened; running headless with the autopilot for two minutes");
            playWithoutScreen(engine, options, plan);
            status = 0;
        }
    }
    if (plan.headless) runHeadless(engine, plan, frames);
    const int signal = stopSignal;
    recorder.finish(engine);
    lapRaces.finish(engine);
    std::string saveProblem;
    if (store->persistent() && !store->flushWithRetry())
        saveProblem = fmt::format("{} changes could not be written to {} (see the log)", store->pendingCount(),
                                  store->path().string());
    else if (store->cannotSave() && !options.listButtons && !options.challenge)
        saveProblem = *store->cannotSave();
    if (signal != 0) status = 128 + signal;
    // Lost progress is the first thing a status must tell, however the run was ended.
    if (!saveProblem.empty()) {
        std::fprintf(stderr, "buslane: progress was NOT saved: %s\n", log::printable(saveProblem, 400).c_str());
        status = kNotSavedStatus;
    }

    ReportInputs in;
    in.options = &options;
    in.engine = &engine;
    in.recorder = &recorder;
    in.lapRaces = &lapRaces;
    in.script = script;
    in.adverts = adverts.described();
    in.webRequests = network.described();
    in.log = logLines.lines();
    in.logLinesDropped = logLines.dropped();
    in.saveProblem = saveProblem;
    in.store = store.get();
    in.frames = frames;
    in.wallClockSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (options.reportPath && !writeReport(*options.reportPath, buildReport(in))) status = 1;
    if (plan.headless && options.reportPath.value_or("") != "-") std::fputs(summarize(in).c_str(), stdout);
    SaveStore::setActive(nullptr);
    return status;
}

}  // namespace bl::app
