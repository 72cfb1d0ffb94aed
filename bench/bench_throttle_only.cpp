// The highway's balance: twenty seeds of runs of up to ten minutes by day, in one way, in two
// way and in bomb mode (without a save, so hits put the bus back), driven by the built-in
// driver, by a player who only holds the throttle and by one who holds the throttle and steers
// by touch round the traffic. For each it reports the median run length, points per minute and
// pay, and the hits in which traffic ran into the player's back; and the throttle-only
// player's points per minute against the built-in driver's (a road where skill matters keeps
// that well under a half, however long the run lasts).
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

constexpr int kSeeds = 20;
constexpr double kRunSeconds = 600.0;
// The count-down before a run goes live scores nothing.
constexpr double kStartDelay = 4.0;

struct Figures {
    float seconds = 0.f, perMinute = 0.f, money = 0.f;
    int ended = 0, hits = 0, rearEnded = 0;
};

Figures play(Quelm_GamePlayHandler::Mode mode, RunDriver driver) {
    std::vector<float> seconds, perMinute, money;
    Figures f;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const auto r = bl::testing::playSeededRun(static_cast<unsigned>(seed), mode, driver, kRunSeconds);
        const double live = std::max(1.0, r.seconds - kStartDelay);
        seconds.push_back(static_cast<float>(r.seconds));
        perMinute.push_back(static_cast<float>(r.score / live * 60.0));
        money.push_back(static_cast<float>(r.money));
        f.ended += r.ended ? 1 : 0;
        f.hits += r.hits;
        f.rearEnded += r.rearEnded;
    }
    f.seconds = bl::testing::median(seconds);
    f.perMinute = bl::testing::median(perMinute);
    f.money = bl::testing::median(money);
    return f;
}

void highwayBalance(benchmark::State& state) {
    bl::log::setEcho(false);
    const auto mode = static_cast<Quelm_GamePlayHandler::Mode>(state.range(0));
    const char* name = mode == Quelm_GamePlayHandler::Mode::TwoWay ? "two way"
                       : mode == Quelm_GamePlayHandler::Mode::Bomb ? "bomb"
                                                                   : "one way";
    for (auto _ : state) {
        const Figures a = play(mode, RunDriver::Autopilot);
        const Figures t = play(mode, RunDriver::ThrottleOnly);
        const Figures s = play(mode, RunDriver::ThrottleAndSteer);
        const struct {
            const char* who;
            const Figures& f;
        } rows[] = {{"autopilot", a}, {"throttle only", t}, {"throttle and steer", s}};
        for (const auto& row : rows)
            std::printf(
                "%s, %-18s median %5.0f s, %5.0f points/min, pays %5.0f; %2d of %d ended; %3d hits, %d "
                "rear-ended\n",
                name, row.who, static_cast<double>(row.f.seconds), static_cast<double>(row.f.perMinute),
                static_cast<double>(row.f.money), row.f.ended, kSeeds, row.f.hits, row.f.rearEnded);
        const float ratio = a.perMinute > 0.f ? t.perMinute / a.perMinute : 0.f;
        std::printf("%s: throttle-only points per minute / autopilot's = %.3f\n", name, static_cast<double>(ratio));
        state.counters["autopilot_median_s"] = a.seconds;
        state.counters["steering_median_s"] = s.seconds;
        state.counters["ratio_per_minute"] = ratio;
        state.counters["rear_ended"] = a.rearEnded + t.rearEnded + s.rearEnded;
    }
}

}  // namespace

BENCHMARK(highwayBalance)->Arg(0)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
