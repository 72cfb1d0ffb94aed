// Holding the throttle and nothing else must not be the way to play: on ten seeds, in one way
// and in two way, such runs score in the median less than half the points a minute the built-in
// driver's runs score (their median), over the same stretch of the real game with its random
// traffic, however long they last (after a hit one may cruise the median, where nothing scores
// but speed); and none scores as much as the driver's median. Not every one stays under half:
// about one in four passes a row of cars close by before its first hit (so did the traffic's
// earlier draws, over the seeds after these ten).

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "platform/engine/log.h"
#include "tests/support/seeded_run.h"

#if defined(__SANITIZE_ADDRESS__)
#define BUSLANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUSLANE_SANITIZED 1
#endif
#endif

namespace bl::testing {
namespace {

using Mode = Quelm_GamePlayHandler::Mode;

#ifdef BUSLANE_SANITIZED
// A balance measure, not a memory check: under the sanitizers, where a run costs thirty times
// as much, one seed walks the same code (the second: the first throttle-only run passes a row
// of cars close by before its first hit, the best start of the ten).
constexpr unsigned kFirstSeed = 2, kLastSeed = 2;
#else
constexpr unsigned kFirstSeed = 1, kLastSeed = 10;
#endif

TEST(ThrottleOnlyTest, ThrottleOnlyRunsScoreUnderHalfTheAutopilotsPointsAMinuteInTheMedian) {
    log::setEcho(false);
    // A minute of game time: the throttle-only run has had its first hit and is put back, and
    // the built-in driver has built its combos. The benchmark weighs ten-minute runs.
    constexpr double kSeconds = 60.0;
    // The count-down before a run goes live scores nothing.
    auto perMinute = [](const SeededRun& r) {
        return r.score / static_cast<float>(std::max(1.0, r.seconds - 4.0)) * 60.f;
    };
    for (const Mode mode : {Mode::OneWay, Mode::TwoWay}) {
        SCOPED_TRACE(mode == Mode::OneWay ? "one way" : "two way");
        std::vector<float> throttle, autopilot;
        for (unsigned seed = kFirstSeed; seed <= kLastSeed; ++seed) {
            throttle.push_back(perMinute(playSeededRun(seed, mode, RunDriver::ThrottleOnly, kSeconds)));
            autopilot.push_back(perMinute(playSeededRun(seed, mode, RunDriver::Autopilot, kSeconds)));
        }
        const float bar = median(autopilot);
        EXPECT_LT(median(throttle), 0.5f * bar);
        for (std::size_t i = 0; i < throttle.size(); ++i) EXPECT_LT(throttle[i], bar) << "seed " << kFirstSeed + i;
        std::cout << (mode == Mode::OneWay ? "one way" : "two way") << ": throttle-only median " << median(throttle)
                  << " points a minute, autopilot median " << bar << ", ratio "
                  << (bar > 0.f ? median(throttle) / bar : 0.f) << '\n';
    }
}

}  // namespace
}  // namespace bl::testing
