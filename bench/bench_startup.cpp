// The headless game from its start to its first frame, process and all: the program is started
// with --frames 1 on a save of its own, and the time is taken from the start of the process to
// its end, so the loading of the libraries and the end's last write to the store are in it too
// (the first frame comes before that write: the figure is an upper bound). A first start makes
// its store; a later one opens it.
//
// The window's start is measured against its floor, side by side: this program started again
// with --bare-window opens an SDL2 window with a GL ES 3 context, clears it, swaps and says so;
// the game is started windowed with its frame statistics written into a pipe, whose first
// frame's line (flushed at once) says the same. Each is timed from its start to that line, its
// end left out. Each iteration runs one of each, so a loaded machine slows both alike; `ratio`
// is the game's time over the floor's. Run it where a window can open (SDL_VIDEODRIVER=offscreen,
// or under Xvfb).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/gl/gl_api.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Clock = std::chrono::steady_clock;

/// Starts a program that writes frame statistics into the named pipe and adds the time from
/// its start to its first frame's line (the header, then a line) to `total`; then lets it end.
bool timeToFirstFrame(const std::vector<std::string>& args, const std::string& pipe, Clock::duration& total) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return false;
    // Opening blocks until the writer opens its end; a program that fails first never does,
    // so the open does not wait for it (it is polled while the child lives).
    int fd = -1;
    int status = 0;
    bool ended = false;
    while (fd < 0) {
        fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
    }
    int lines = 0;
    char buffer[4096];
    while (lines < 2) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            lines += static_cast<int>(std::count(buffer, buffer + n, '\n'));
            continue;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        usleep(200);
    }
    if (lines >= 2) total += Clock::now() - start;
    fcntl(fd, F_SETFL, 0);
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
    if (!ended) waitpid(pid, &status, 0);
    return lines >= 2 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool runGame(const fs::path& save) {
    return run({BUSLANE_GAME, "--headless", "--frames", "1", "--save", save.string()});
}

/// The floor: what any SDL2 + GL ES 3 program pays for its first frame in a window, said on
/// `stats` as the game's frame statistics say it.
int bareWindow(const char* stats) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_OPENGL);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    SDL_GL_SetSwapInterval(0);
    glClearColor(0.2f, 0.3f, 0.4f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (std::FILE* f = std::fopen(stats, "w")) {
        std::fputs("frame\n0\n", f);
        std::fclose(f);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

/// The window's start to its first frame, the game's against the floor's, interleaved.
/// Argument: 0 the title (the garage), 1 a run on the highway.
void BM_WindowStartOverBareWindow(benchmark::State& state) {
    const bool highway = state.range(0) != 0;
    const fs::path dir = fs::temp_directory_path() / ("buslane-window-start-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string save = (dir / "save.db").string();
    const std::string pipe = (dir / "frames").string();
    mkfifo(pipe.c_str(), 0600);
    const std::vector<std::string> game{
        BUSLANE_GAME,    "--scene", highway ? "HighwayDay" : "MainMenu", "--frames", "2", "--save", save,
        "--frame-stats", pipe};
    const std::vector<std::string> floor{"/proc/self/exe", "--bare-window", pipe};
    // The save made once, the driver's files read once: each side then starts as it would again.
    Clock::duration ignored{};
    if (!timeToFirstFrame(game, pipe, ignored) || !timeToFirstFrame(floor, pipe, ignored)) {
        state.SkipWithError("no window could be opened (set SDL_VIDEODRIVER=offscreen)");
        fs::remove_all(dir);
        return;
    }
    Clock::duration gameTotal{}, floorTotal{};
    for (auto _ : state) {
        const bool floorRan = timeToFirstFrame(floor, pipe, floorTotal);
        const bool gameRan = timeToFirstFrame(game, pipe, gameTotal);
        if (!floorRan || !gameRan) {
            state.SkipWithError("a window start failed");
            break;
        }
    }
    const double n = static_cast<double>(std::max<long>(1, state.iterations()));
    const double gameMs = std::chrono::duration<double, std::milli>(gameTotal).count() / n;
    const double floorMs = std::chrono::duration<double, std::milli>(floorTotal).count() / n;
    state.counters["game_ms"] = gameMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = floorMs > 0.0 ? gameMs / floorMs : 0.0;
    fs::remove_all(dir);
}
BENCHMARK(BM_WindowStartOverBareWindow)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Argument 1: the save exists (a later start); 0: every start makes its store anew.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    const bool existing = state.range(0) != 0;
    const fs::path dir = fs::temp_directory_path() / ("buslane-startup-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path save = dir / "save.db";
    if (existing && !runGame(save)) state.SkipWithError("the game did not run");
    Clock::duration total{};
    for (auto _ : state) {
        if (!existing) {
            state.PauseTiming();
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(save.string() + suffix);
            state.ResumeTiming();
        }
        const auto a = Clock::now();
        if (!runGame(save)) {
            state.SkipWithError("the game did not run");
            break;
        }
        total += Clock::now() - a;
    }
    state.counters["process_ms"] = std::chrono::duration<double, std::milli>(total).count() /
                                   static_cast<double>(std::max<long>(1, state.iterations()));
    fs::remove_all(dir);
}
BENCHMARK(BM_HeadlessStartToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--bare-window") return bareWindow(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
