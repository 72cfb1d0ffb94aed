// Whether holding the throttle and nothing else pays: ten seeds of five-minute runs by day, in
// one way and in two way, driven by a player who only holds the throttle and by the built-in
// driver. Reports each side's median score, how many throttle-only runs ended, and the ratio
// of the medians (a road where skill matters keeps it well under a half).
//
//     ./build/release/bench/bench_throttle_only

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/engine/log.h"
#include "tests/support/seeded_run.h"

namespace {

using bl::Quelm_GamePlayHandler;
using bl::testing::RunDriver;

constexpr int kSeeds = 10;
constexpr double kRunSeconds = 300.0;

void throttleOnlyAgainstAutopilot(benchmark::State& state) {
    bl::log::setEcho(false);
    const auto mode = static_cast<Quelm_GamePlayHandler::Mode>(state.range(0));
    for (auto _ : state) {
        std::vector<float> throttle, autopilot;
        int ended = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            const auto t =
                bl::testing::playSeededRun(static_cast<unsigned>(seed), mode, RunDriver::ThrottleOnly, kRunSeconds);
            throttle.push_back(t.score);
            ended += t.ended ? 1 : 0;
            autopilot.push_back(
                bl::testing::playSeededRun(static_cast<unsigned>(seed), mode, RunDriver::Autopilot, kRunSeconds).score);
        }
        const float t = bl::testing::median(throttle), a = bl::testing::median(autopilot);
        state.counters["throttle_median"] = t;
        state.counters["autopilot_median"] = a;
        state.counters["throttle_runs_ended"] = ended;
        state.counters["ratio"] = a > 0.f ? t / a : 0.f;
        std::printf("%s: throttle-only median %.0f (%d of %d ended), autopilot median %.0f, ratio %.3f\n",
                    mode == Quelm_GamePlayHandler::Mode::TwoWay ? "two way" : "one way", static_cast<double>(t), ended,
                    kSeeds, static_cast<double>(a), a > 0.f ? static_cast<double>(t / a) : 0.0);
    }
}

}  // namespace

BENCHMARK(throttleOnlyAgainstAutopilot)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
