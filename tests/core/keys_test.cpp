/*
 * Pins the exact text of the save keys, since a changed spelling would no longer find values
 * already stored. Built keys are compared with literals, and the fixed keys and vehicle suffixes
 * are then checked against the names the platform reserves.
 */
#include "core/keys.h"

#include <set>

#include <gtest/gtest.h>

namespace bl {
namespace {

TEST(Keys, BuiltKeysJoinNameAndSuffixWithoutSeparator) {
    const std::string car = "PlayerCar1(Clone)";
    // Level numbers are padded to two digits, so 1 gives Level01, while NPC numbers are not.
    const std::pair<std::string, std::string> cases[] = {
        {keys::owned(car), "PlayerCar1(Clone)Owned"},
        {keys::speedLevel(car), "PlayerCar1(Clone)SpeedLevel"},
        {keys::selectedWheel(car), "PlayerCar1(Clone)SelectedWheel"},
        {keys::sirenAttached(car), "PlayerCar1(Clone)SirenAttached"},
        {keys::ownedColor(car, "Magenta"), "PlayerCar1(Clone)OwnedColorMagenta"},
        {keys::ownedWheel(car, 12), "PlayerCar1(Clone)OwnedWheel12"},
        {keys::bestTime("Track2"), "BestTimeTrack2"},
        {keys::bestTimeFloat("Track2"), "BestTimeFloatTrack2"},
        {keys::level(1), "Level01"},
        {keys::level(15), "Level15"},
        {keys::npc(3), "NPC3"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(Keys, BestScoreByModeNumber) {
    EXPECT_EQ(keys::bestScore(0), "bestScoreOneWay");
    EXPECT_EQ(keys::bestScore(2), "bestScoreTimeAttack");
    EXPECT_EQ(keys::bestScore(3), "bestScoreBomb");
    // A mode number outside the known range gives an empty result instead of some other mode's
    // key.
    EXPECT_FALSE(keys::bestScore(4));
    EXPECT_FALSE(keys::bestScore(-1));
}

TEST(Keys, NoGameKeyIsOneThePlatformKeeps) {
    std::set<std::string_view> seen;
    for (std::string_view key : keys::gameFixedKeys) {
        EXPECT_FALSE(keys::isPlatformKey(key)) << key;
        EXPECT_TRUE(seen.insert(key).second) << "listed twice: " << key;
    }
    for (std::string_view suffix : keys::vehicleSuffixes)
        EXPECT_FALSE(keys::isPlatformKey(std::string("PlayerCar1(Clone)").append(suffix))) << suffix;
    // These positive cases stop a check that always answers false from passing the loops above.
    EXPECT_TRUE(keys::isPlatformKey("PlayerCar1(Clone)_ABS"));
    EXPECT_TRUE(keys::isPlatformKey("MasterVolume"));
}

}  // namespace
}  // namespace bl
