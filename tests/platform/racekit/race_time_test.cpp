/*
 * Runs one table of float seconds through the free formatter and the static one on RaceDirector,
 * so the two cannot drift apart.
 */
#include "platform/racekit/race_time.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/racekit/race_director.h"

namespace bl::racekit {
namespace {

TEST(FormatRaceTime, GivesMinutesSecondsAndHundredths) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Hundredths are cut, not rounded: 59.999 stays at 00:59:99 instead of rolling over into the
    // next minute. Minutes never carry into hours, so 6000 s reads 100:00:00.
    const Case cases[] = {
        {75.678f, "01:15:67"}, {9.05f, "00:09:05"}, {6000.f, "100:00:00"}, {59.999f, "00:59:99"},
        {-0.5f, "-01:00:-50"}, {65.5f, "01:05:50"}, {0.f, "00:00:00"},     {3723.01f, "62:03:01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatRaceTime(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(RaceDirector::FormatRaceTime(c.seconds), c.text) << c.seconds;
    }
}

TEST(FormatRaceTime, NonFiniteTimeReadsAsNoTime) {
    EXPECT_EQ(FormatRaceTime(std::numeric_limits<float>::infinity()), "--:--:--");
    EXPECT_EQ(FormatRaceTime(std::numeric_limits<float>::quiet_NaN()), "--:--:--");
}

}  // namespace
}  // namespace bl::racekit
