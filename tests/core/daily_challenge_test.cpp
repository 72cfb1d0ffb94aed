// The daily challenge's day: the same seed for the same day, another the next day, its date as
// the calendar has it, and the day's best kept only when it is better.

#include "core/daily_challenge.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "core/keys.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

TEST(DailyChallengeTest, TheSameDayGivesTheSameSeedAndEveryDayOfYearsItsOwn) {
    constexpr std::int32_t kDay = 20821;  // 2027-01-03
    EXPECT_EQ(daily::seedOf(kDay), daily::seedOf(kDay));
    EXPECT_EQ(daily::draw(daily::seedOf(kDay), 3), daily::draw(daily::seedOf(kDay), 3));
    std::set<std::uint32_t> seeds;
    for (std::int32_t day = kDay - 2000; day < kDay + 2000; ++day) {
        const std::uint32_t seed = daily::seedOf(day);
        EXPECT_LE(seed, 0x7fffffffu);
        seeds.insert(seed);
    }
    EXPECT_EQ(seeds.size(), 4000u) << "two days of ten years share a seed";
    // Neighbouring days differ in what is drawn from them, not only in the seed.
    EXPECT_NE(daily::draw(daily::seedOf(kDay), 0), daily::draw(daily::seedOf(kDay + 1), 0));
}

TEST(DailyChallengeTest, ADayIsDatedByTheCalendar) {
    const std::pair<std::int32_t, const char*> days[] = {
        {0, "1970-01-01"}, {11016, "2000-02-29"}, {20821, "2027-01-03"}, {-1, "1969-12-31"}, {2932896, "9999-12-31"}};
    for (const auto& [day, text] : days) EXPECT_EQ(daily::dateText(day), text) << day;
    // Today is a day of this century by the machine's clock.
    EXPECT_GT(daily::today(), 10957);
}

TEST(DailyChallengeTest, TheDaysBestIsReplacedOnlyByABetterScoreAndANewDayStartsAfresh) {
    log::setEcho(false);
    testing::TempDir dir;
    auto store = SaveStore::open(dir / "save.db");
    constexpr std::int32_t kDay = 20821;
    EXPECT_FALSE(daily::best(*store, kDay));
    struct Play {
        std::int32_t day;
        std::uint32_t score;
        bool kept;
        std::optional<std::int32_t> best;
    };
    const Play plays[] = {
        {kDay, 0, true, 0},                         // the day's first play is its best, however it went
        {kDay, 1200, true, 1200},                   // better
        {kDay, 800, false, 1200},                   // worse
        {kDay, 1200, false, 1200},                  // the same is not better
        {kDay + 1, 300, true, 300},                 // the next day starts from nothing
        {kDay, 5000, false, {}},                    // a play of the day before, ending late, keeps today's
        {kDay + 1, 4000000000u, true, 2147483647},  // a score past an entry's range is kept at its top
    };
    for (const Play& p : plays) {
        SCOPED_TRACE(p.score);
        EXPECT_EQ(daily::record(*store, p.day, p.score), p.kept);
        EXPECT_EQ(daily::best(*store, p.day), p.best);
    }
    EXPECT_EQ(daily::best(*store, kDay + 1), 2147483647);

    // Entries a hand edited: read as no best, and the day's first play replaces them.
    store->setInt(keys::dailyChallengeDay, kDay);
    store->setString(keys::dailyChallengeBest, "lots");
    EXPECT_FALSE(daily::best(*store, kDay));
    store->setInt(keys::dailyChallengeBest, -5);
    EXPECT_FALSE(daily::best(*store, kDay));
    EXPECT_TRUE(daily::record(*store, kDay, 10));
    EXPECT_EQ(daily::best(*store, kDay), 10);
}

}  // namespace
}  // namespace bl
