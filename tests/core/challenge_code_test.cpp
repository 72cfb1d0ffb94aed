// Challenge codes: every field comes back as it went in, the slips of someone typing a code
// (a wrong symbol anywhere, two neighbours swapped, one left out or added) are refused with a
// reason, and the look-alikes a person reads into a code are forgiven.

#include "core/challenge_code.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace bl {
namespace {

Challenge sample() {
    Challenge c;
    c.kind = Challenge::Kind::Run;
    c.scene = 3;
    c.mode = 2;
    c.vehicle = 6;
    c.speedLevel = 5;
    c.handlingLevel = 1;
    c.brakeLevel = 4;
    c.nos = true;
    c.seed = 0xdeadbeef;
    c.target = 123456;
    return c;
}

TEST(ChallengeCode, EveryFieldComesBack) {
    Challenge race = sample();
    race.kind = Challenge::Kind::Race;
    race.scene = 63;
    race.turbo = true;
    race.nos = false;
    race.target = Challenge::kMaxTarget;
    race.seed = 0xffffffffu;
    const Challenge zero{};
    for (const Challenge& c : {sample(), race, zero}) {
        const std::string code = encodeChallenge(c);
        EXPECT_EQ(code.size(), 23u) << code;  // 20 symbols in fours of five
        const ChallengeDecode d = decodeChallenge(code);
        ASSERT_TRUE(d.challenge) << code << ": " << d.error;
        EXPECT_EQ(*d.challenge, c) << code;
    }
    // A score past what a code holds is kept at the most it holds, not wrapped to a small one.
    Challenge huge = sample();
    huge.target = 0xffffffffu;
    EXPECT_EQ(decodeChallenge(encodeChallenge(huge)).challenge->target, Challenge::kMaxTarget);
}

TEST(ChallengeCode, ReadsAsAPersonTypesIt) {
    const std::string code = encodeChallenge(sample());
    std::string typed;
    for (char ch : code) {
        if (ch == '-') continue;
        // Lower case, spaces for dashes, O for zero, l for one.
        typed += ch == '0' ? 'o' : ch == '1' ? 'l' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (typed.size() % 6 == 5) typed += ' ';
    }
    const ChallengeDecode d = decodeChallenge(typed);
    ASSERT_TRUE(d.challenge) << typed << ": " << d.error;
    EXPECT_EQ(*d.challenge, sample());
}

TEST(ChallengeCode, SlipsAreRefusedWithAReason) {
    const std::string code = encodeChallenge(sample());
    constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    int changed = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '-') continue;
        // Every other symbol in every place.
        for (char s : kAlphabet) {
            if (s == code[i]) continue;
            std::string bad = code;
            bad[i] = s;
            EXPECT_FALSE(decodeChallenge(bad).challenge) << bad;
            ++changed;
        }
        // Two neighbours swapped.
        std::size_t j = i + 1;
        if (j < code.size() && code[j] == '-') ++j;
        if (j < code.size() && code[j] != code[i]) {
            std::string swapped = code;
            std::swap(swapped[i], swapped[j]);
            const ChallengeDecode d = decodeChallenge(swapped);
            EXPECT_FALSE(d.challenge) << swapped;
            EXPECT_NE(d.error.find("damaged"), std::string::npos) << d.error;
        }
    }
    EXPECT_EQ(changed, 20 * 31);
    const struct {
        std::string code;
        const char* says;
    } broken[] = {
        {code.substr(0, code.size() - 1), "shorter"},
        {code + "7", "longer"},
        {"", "shorter"},
        {code.substr(0, 5) + "!" + code.substr(6), "character"},
        {code.substr(0, 5) + "U" + code.substr(6), "character"},
    };
    for (const auto& b : broken) {
        const ChallengeDecode d = decodeChallenge(b.code);
        EXPECT_FALSE(d.challenge) << b.code;
        EXPECT_NE(d.error.find(b.says), std::string::npos) << b.code << ": " << d.error;
    }
}

TEST(ChallengeCode, ARunBeatsAHigherScoreAndARaceAFasterFinish) {
    Challenge run = sample();
    EXPECT_TRUE(beats(run, run.target + 1));
    EXPECT_FALSE(beats(run, run.target)) << "a tie is not a win";
    Challenge race = sample();
    race.kind = Challenge::Kind::Race;
    race.target = 9000;
    EXPECT_TRUE(beats(race, 8999));
    EXPECT_FALSE(beats(race, 9000));
    EXPECT_FALSE(beats(race, 100, false)) << "not finished";
    race.target = 0;
    EXPECT_TRUE(beats(race, 50000)) << "the maker did not finish: any finish beats it";
}

}  // namespace
}  // namespace bl
