// Holding the throttle and nothing else must not be the way to play: on ten seeds, in one way
// and in two way, such a run ends and scores less than half what the built-in driver's runs
// score (their median), over the same stretch of the real game with its random traffic.

#include <gtest/gtest.h>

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
// as much, one seed walks the same code.
constexpr unsigned kSeeds = 1;
#else
constexpr unsigned kSeeds = 10;
#endif

TEST(ThrottleOnlyTest, AThrottleOnlyRunEndsAndScoresUnderHalfTheAutopilots) {
    log::setEcho(false);
    // Forty seconds of game time: the slowest throttle-only run ends within thirty, and the
    // built-in driver has built its combos. The benchmark weighs five-minute runs.
    constexpr double kSeconds = 40.0;
    for (const Mode mode : {Mode::OneWay, Mode::TwoWay}) {
        SCOPED_TRACE(mode == Mode::OneWay ? "one way" : "two way");
        std::vector<SeededRun> throttle;
        std::vector<float> autopilot;
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            throttle.push_back(playSeededRun(seed, mode, RunDriver::ThrottleOnly, kSeconds));
            autopilot.push_back(playSeededRun(seed, mode, RunDriver::Autopilot, kSeconds).score);
        }
        const float bar = median(autopilot);
        std::vector<float> scores;
        for (std::size_t i = 0; i < throttle.size(); ++i) {
            EXPECT_TRUE(throttle[i].ended) << "seed " << i + 1 << " still going after " << kSeconds << " s";
            EXPECT_LT(throttle[i].score, 0.5f * bar) << "seed " << i + 1;
            scores.push_back(throttle[i].score);
        }
        std::cout << (mode == Mode::OneWay ? "one way" : "two way") << ": throttle-only median " << median(scores)
                  << ", autopilot median " << bar << ", ratio " << (bar > 0.f ? median(scores) / bar : 0.f) << '\n';
    }
}

}  // namespace
}  // namespace bl::testing
