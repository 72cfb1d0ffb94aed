/*
 * Pins the text of race times from a table of exact cases, holding the returning, in-place and
 * RaceDirector formatters to the same answer.
 */
#include "platform/racekit/race_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/racekit/race_director.h"

namespace bl::racekit {
namespace {

TEST(FormatRaceTime, GivesMinutesSecondsAndHundredths) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Hundredths are cut, not rounded: 59.999 stays 00:59:99. Below zero the minutes round down
    // while seconds keep their sign, so -61 gives -02 and -01. The last case is 2^33 minutes, too
    // many for a 32-bit count.
    const Case cases[] = {
        {75.678f, "01:15:67"}, {9.05f, "00:09:05"},
        {6000.f, "100:00:00"}, {59.999f, "00:59:99"},
        {-0.5f, "-01:00:-50"}, {65.5f, "01:05:50"},
        {0.f, "00:00:00"},     {3723.01f, "62:03:01"},
        {-61.f, "-02:-01:00"}, {515396075520.f, "8589934592:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatRaceTime(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(RaceDirector::FormatRaceTime(c.seconds), c.text) << c.seconds;
        // Written in place over another time, the same text; written again, nothing changes.
        std::string clock = "99:59:99";
        // No case reads 99:59:99, so the first write must report a change.
        EXPECT_TRUE(FormatRaceTimeInto(clock, c.seconds)) << c.seconds;
        EXPECT_EQ(clock, c.text);
        EXPECT_FALSE(FormatRaceTimeInto(clock, c.seconds)) << c.seconds;
        EXPECT_EQ(clock, c.text);
    }
}

TEST(FormatRaceTime, NonFiniteTimeReadsAsNoTime) {
    // Converting infinity or NaN to an integer is undefined in C++, so neither can go through the
    // digit arithmetic.
    EXPECT_EQ(FormatRaceTime(std::numeric_limits<float>::infinity()), "--:--:--");
    EXPECT_EQ(FormatRaceTime(std::numeric_limits<float>::quiet_NaN()), "--:--:--");
}

}  // namespace
}  // namespace bl::racekit
