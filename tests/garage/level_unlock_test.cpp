#include "tests/garage/garage_test_support.h"

#include "garage/level_unlock.h"
#include "platform/racekit/race_rules.h"
#include "platform/ui/ui_authoring.h"
#include "scenes/race_scenes.h"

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
    EXPECT_EQ(text("Question"), "Buy level 15, ELIMINATION\nfor $3,000?");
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

// Every level is a race of the circuit table: its buttons name the race (type, circuit and
// direction, day or night, laps) and what a win pays, before buying and after; its play button
// plays it at the difficulty of its price.
TEST_F(LevelUnlockTest, EveryLevelNamesItsRaceAndPayAndPlaysAtItsPricesDifficulty) {
    for (const scenes::RaceSceneInfo& race : scenes::raceScenes()) store->setInt(keys::level(race.level), 1);
    store->setInt(keys::level(2), 0);
    openLevels(0);
    frames(1);
    for (const scenes::RaceSceneInfo& race : scenes::raceScenes()) {
        const std::string n = std::to_string(race.level);
        SCOPED_TRACE("level " + n);
        const int tier = (race.level - 1) % 3 + 1;
        const std::string pay = "WIN $" + std::to_string(tier) + ",000";
        const bool bought = race.level != 2;
        EXPECT_EQ(locked(race.level), !bought);
        for (const std::string& button : {"PlayLevel" + n, "BuyLevel" + n}) {
            const std::string label = object(button)->getComponentInChildren<Text>(true)->text;
            for (const std::string& part : {std::string(racekit::rulesOf(race.type).title), scenes::raceSetting(race),
                                            std::to_string(race.laps) + " LAP", pay})
                EXPECT_NE(label.find(part), std::string::npos) << button << " says \"" << label << "\"";
        }
    }
    // The 3000 level plays at the hard difficulty, in its own scene.
    const scenes::RaceSceneInfo* third = scenes::raceAtLevel(3);
    ASSERT_NE(third, nullptr);
    store->setInt(keys::mullevel, 0);
    tap("PlayLevel3");
    EXPECT_EQ(store->getInt(keys::mullevel), 3);
    seconds(3.5);
    EXPECT_EQ(engine.activeSceneIndex(), third->index);
}

TEST(LevelPagesTest, TheArrowsTurnThePagesRoundAndSayWhichIsShown) {
    Engine engine;
    engine.setBuildList({{"Pages", [](Scene& s) {
                              GameObject& holder = ui::canvas(s, "Canvas", 0);
                              auto* pages = holder.addComponent<LevelPages>();
                              for (int i = 0; i < 3; ++i)
                                  pages->pages.emplace_back(
                                      &ui::group(holder, "Page" + std::to_string(i + 1), ui::fill()));
                              pages->label = &ui::text(holder, "Label", ui::fill(), "");
                          }}});
    ASSERT_TRUE(engine.startScene(0));
    engine.runFrame(0.02);
    Scene& s = engine.activeScene();
    auto* pages = s.findObjectOfType<LevelPages>();
    auto shownPages = [&] {
        std::string out;
        for (const Ref<GameObject>& page : pages->pages) out += page->activeSelf() ? "1" : "0";
        return out + " " + pages->label->text;
    };
    EXPECT_EQ(shownPages(), "100 PAGE 1 / 3");
    pages->nextPage();
    EXPECT_EQ(shownPages(), "010 PAGE 2 / 3");
    pages->previousPage();
    pages->previousPage();
    EXPECT_EQ(shownPages(), "001 PAGE 3 / 3") << "back from the first is the last";
    pages->nextPage();
    EXPECT_EQ(shownPages(), "100 PAGE 1 / 3");
}

}  // namespace
}  // namespace bl::testing
