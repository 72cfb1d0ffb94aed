// The race types as rows of rules: every type has its own, and what ends a racer's race early
// comes with the words the player reads.

#include "platform/racekit/race_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace bl::racekit {
namespace {

TEST(RaceRules, EveryTypeHasItsOwnRowAndAnEarlyEndSaysWhy) {
    std::set<std::string> names;
    std::set<std::string> titles;
    for (int i = 0; i <= static_cast<int>(RaceType::Drift); ++i) {
        const auto type = static_cast<RaceType>(i);
        const RaceRules& r = rulesOf(type);
        SCOPED_TRACE(std::string(r.name));
        EXPECT_EQ(r.type, type);
        EXPECT_TRUE(names.insert(std::string(r.name)).second) << "names are unique";
        EXPECT_TRUE(titles.insert(std::string(r.title)).second) << "the level page tells the types apart";
        EXPECT_FALSE(r.title.empty());
        const bool endsEarly = r.out != RaceOut::Nothing;
        EXPECT_EQ(!r.outTitle.empty(), endsEarly);
        EXPECT_EQ(!r.outReason.empty(), endsEarly);
        EXPECT_EQ(!r.outMessage.empty(), endsEarly);
        EXPECT_EQ(r.lastRacerWins, r.out == RaceOut::LastAtLapEnd || r.out == RaceOut::LastEachSpell)
            << "a knock-out race is won by the last racer left";
        EXPECT_EQ(r.driftResults, r.ranks == RankOrder::DriftPoints);
        EXPECT_EQ(r.speedColumn, r.ranks == RankOrder::SpeedRecord);
    }
    EXPECT_EQ(rulesOf(RaceType::TimeTrial).start, RaceStart::Rolling);
    EXPECT_EQ(rulesOf(static_cast<RaceType>(42)).type, RaceType::Circuit) << "an unknown type races as a circuit";
}

}  // namespace
}  // namespace bl::racekit
