#include "tests/garage/garage_test_support.h"

#include "garage/level_unlock.h"

namespace bl::testing {
namespace {

class LevelUnlockTest : public GarageTest {
protected:
    /// The garage open on the scene-selection page.
    void openLevels(int money) {
        store->setInt(keys::privacy, 1);
        store->setInt(keys::currency, money);
        openGarage();
        tap("Select");
        tap("OneWayMode");
    }
    bool locked(int level) {
        const std::string n = std::to_string(level);
        return shown("LockLevel" + n) && shown("BuyLevel" + n);
    }
};

TEST_F(LevelUnlockTest, EachGroupSellsItsThreeLevelsInAnyOrder) {
    // The third level of the last group first, then the first of the first, then the second of
    // a middle one: 3000 + 1000 + 2000.
    openLevels(6000);
    for (int level = 1; level <= 15; ++level) EXPECT_TRUE(locked(level)) << level;
    // A level is dear enough to be asked about; saying no changes nothing.
    tap("BuyLevel15");
    EXPECT_TRUE(shown("ConfirmPurchase"));
    EXPECT_EQ(text("Question"), "Buy level 15\nfor 3000?");
    tap("ConfirmNo");
    EXPECT_FALSE(shown("ConfirmPurchase"));
    EXPECT_EQ(money(), 6000);
    EXPECT_TRUE(locked(15));
    tap("BuyLevel15");
    tap("ConfirmYes");
    EXPECT_FALSE(shown("ConfirmPurchase"));
    EXPECT_EQ(money(), 3000);
    EXPECT_EQ(store->getInt(keys::level(15)), 1);
    EXPECT_FALSE(shown("LockLevel15")) << "hidden at once";
    EXPECT_FALSE(shown("BuyLevel15"));
    EXPECT_TRUE(shown("LevelBoughtPopup"));
    // The message holds the page until it is closed (or goes by itself).
    tap("LevelBoughtPopupClose");
    tap("BuyLevel1");
    tap("ConfirmYes");
    seconds(2.1);
    tap("BuyLevel8");
    tap("ConfirmYes");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store->getInt(keys::level(1)), 1);
    EXPECT_EQ(store->getInt(keys::level(8)), 1);
    for (int level : {2, 3, 7, 9, 14}) EXPECT_TRUE(locked(level)) << level;
    seconds(2.1);
    EXPECT_FALSE(shown("LevelBoughtPopup"));
    // What a play button under a bought level does is the scene choice.
    tap("PlayLevel15");
    EXPECT_TRUE(shown("LoadingScreen"));
}

TEST_F(LevelUnlockTest, ShortMoneyShowsThePopupAndChangesNothing) {
    openLevels(999);
    tap("BuyLevel4");
    EXPECT_TRUE(shown("LevelNotEnoughMoney"));
    EXPECT_EQ(money(), 999);
    EXPECT_FALSE(store->hasKey(keys::level(4)));
    EXPECT_TRUE(locked(4));
    tap("LevelNotEnoughMoneyClose");
    EXPECT_FALSE(shown("LevelNotEnoughMoney"));
}

TEST_F(LevelUnlockTest, OnlyAStoredOneUnlocksAndABoughtLevelIsNeverChargedAgain) {
    store->setInt(keys::level(5), 2);
    store->setInt(keys::level(10), 1);
    openLevels(10000);
    frames(1);
    EXPECT_TRUE(locked(5)) << "a key holding 2 counts as locked";
    EXPECT_FALSE(locked(10));
    // Two presses before the button has gone (the same frame) pay once.
    auto* group = object("LevelGroup2")->getComponent<LevelUnlock1>();
    group->buyScene2();
    group->buyScene2();
    EXPECT_EQ(money(), 8000);
    object("LevelGroup4")->getComponent<LevelUnlock3>()->buyScene1();
    EXPECT_EQ(money(), 8000) << "level 10 was bought before";
}

}  // namespace
}  // namespace bl::testing
