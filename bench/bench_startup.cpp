// The headless game from its start to its first frame, process and all: the program is started
// with --frames 1 on a save of its own, and the time is taken from the start of the process to
// its end, so the loading of the libraries and the end's last write to the store are in it too
// (the first frame comes before that write: the figure is an upper bound). A first start makes
// its store; a later one opens it.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool runGame(const fs::path& save) {
    std::vector<std::string> args{BUSLANE_GAME, "--headless", "--frames", "1", "--save", save.string()};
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

/// Argument 1: the save exists (a later start); 0: every start makes its store anew.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    const bool existing = state.range(0) != 0;
    const fs::path dir = fs::temp_directory_path() / ("buslane-startup-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path save = dir / "save.db";
    if (existing && !runGame(save)) state.SkipWithError("the game did not run");
    using Clock = std::chrono::steady_clock;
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

BENCHMARK_MAIN();
