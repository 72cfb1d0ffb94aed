/*
 * Drives the garage's menus by taps and checks which panels are open, what the store holds, which
 * scene is active and which adverts and links were requested. Most tests start with the privacy
 * notice accepted, walk to a page and then compare openPanels() with the list they expect. Scene
 * changes are followed by running simulated frames past the loading delay. Some tests swap the
 * build list, the settings or the advert service; these must be in place before the garage opens
 * or the button that uses them is pressed.
 */
#include "tests/garage/garage_test_support.h"

#include "core/scene_table.h"
#include "core/settings.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/application.h"

namespace bl::testing {
namespace {

class MenuFlowTest : public GarageTest {
protected:
    // Application's record of opened links and quit requests is shared by the whole program, so it
    // is cleared to let each test count from zero.
    void SetUp() override {
        GarageTest::SetUp();
        Application::clearRecord();
    }
    /// The garage with the privacy notice accepted, on its main row.
    void openAccepted() {
        // The key is written before the scene starts, so the garage comes up without the notice
        // over its row.
        store->setInt(keys::privacy, 1);
        openGarage();
    }
    /// A build list that reaches the lap race's index, as the full game's will.
    void withLapRaceScene() {
        // The list is a copy, so the change reaches this test's engine alone. Call this before the
        // garage opens.
        std::vector<SceneDefinition> list = scenes::buildList();
        list[scene_table::kLapRace].reserved = false;
        engine.setBuildList(std::move(list));
    }
    /// A build list whose lap race is a reserved slot again, as before it was written.
    void withoutLapRaceScene() {
        std::vector<SceneDefinition> list = scenes::buildList();
        list[scene_table::kLapRace].reserved = true;
        // The scene's builder is emptied along with the flag, so the slot has nothing that could
        // be loaded.
        list[scene_table::kLapRace].build = {};
        engine.setBuildList(std::move(list));
    }
    // Names come back in the order of this list, not in the order the panels were opened, so an
    // expected list of two must follow it too. Pop-ups such as QuitPopup and NotEnoughMoney are
    // not in it and need their own check.
    std::vector<std::string> openPanels() {
        std::vector<std::string> open;
        for (const char* p :
             {"OptionsMenu", "OptionsMenuPP", "CarSelectionMenu", "ModeSelectionMenu", "SceneSelectionMenu",
              "CreditsMenu", "LoadingScreen", "MultiModePanel", "UpgradeShop", "ChallengesMenu", "ChallengeCodeEntry"})
            if (shown(p)) open.push_back(p);
        return open;
    }
};

TEST_F(MenuFlowTest, OnePanelIsOpenAtATimeAndItsButtonClosesIt) {
    openAccepted();
    tap("Options");
    EXPECT_EQ(openPanels(), std::vector<std::string>{"OptionsMenu"});
    tap("Credits");
    // Credits is tapped while the options are open: the new panel has to close the old one, or
    // both names would be listed.
    EXPECT_EQ(openPanels(), std::vector<std::string>{"CreditsMenu"});
    tap("CreditsMenuClose");
    EXPECT_TRUE(openPanels().empty());
    tap("Garage");
    EXPECT_EQ(openPanels(), std::vector<std::string>{"CarSelectionMenu"});
    EXPECT_FALSE(shown("Select")) << "the row hides once the player goes in";
    EXPECT_FALSE(shown("Garage"));
    EXPECT_FALSE(shown("quit"));
    tap("UpgradeCarButton");
    EXPECT_EQ(openPanels(), std::vector<std::string>{"UpgradeShop"});
    tap("ShopBack");
    EXPECT_EQ(openPanels(), std::vector<std::string>{"CarSelectionMenu"});
    // The handler is called directly with the panel that is already open, which makes it a toggle.
    garage().EnableMenuhere(garage().carSelectionMenu.get());
    EXPECT_TRUE(openPanels().empty()) << "a second press closes the open panel";
    // A null panel must simply be survived; nothing is expected of it beyond returning.
    garage().EnableMenuhere(nullptr);
}

// Every page's way back, from every page it opens from: the player lands on a page with its own
// way on, or on the main screen with its row. A closed page once left the row hidden behind
// it, with only the header's buttons to tap.
TEST_F(MenuFlowTest, EveryWayBackLeavesAWayOn) {
    // One walk: the buttons tapped in order to get in, those tapped to get back, and the panels
    // that must then be open.
    struct Walk {
        std::vector<std::string> in, back;
        std::vector<std::string> landsOn;  // the page open after the way back; none: the main screen
    };
    const Walk walks[] = {
        {{"Credits"}, {"CreditsMenuClose"}, {}},
        {{"Select", "Credits"}, {"CreditsMenuClose"}, {}},
        {{"Garage", "Credits"}, {"CreditsMenuClose"}, {}},
        {{"Garage", "UpgradeCarButton", "Credits"}, {"CreditsMenuClose"}, {}},
        {{"Select", "OneWayMode", "Credits"}, {"CreditsMenuClose"}, {}},
        {{"Options", "Credits"}, {"CreditsMenuClose"}, {}},
        {{"Select", "Credits", "AdvertTestsOpen"}, {"AdvertTestsClose"}, {"CreditsMenu"}},
        {{"Select", "Credits", "AdvertTestsOpen"}, {"AdvertTestsClose", "CreditsMenuClose"}, {}},
        {{"Options"}, {"OptionsMenuClose"}, {}},
        {{"Select"}, {"ModeBack"}, {}},
        {{"Garage"}, {"CarBack"}, {}},
        {{"Select", "OneWayMode"}, {"SceneBack"}, {"ModeSelectionMenu"}},
        {{"Select", "OneWayMode"}, {"SceneBack", "ModeBack"}, {}},
        {{"Select", "LapRaceButton"}, {"MultiModePanelClose"}, {"ModeSelectionMenu"}},
        {{"Garage", "UpgradeCarButton"}, {"ShopBack"}, {"CarSelectionMenu"}},
        {{"Garage", "UpgradeCarButton"}, {"ShopBack", "CarBack"}, {}},
        {{"Garage", "zoonbuttonOn"}, {"zoombuttonoff"}, {"CarSelectionMenu"}},
        {{"quit"}, {"QuitNo"}, {}},
        {{"Challenges"}, {"ChallengesBack"}, {}},
        {{"Challenges", "Credits"}, {"CreditsMenuClose"}, {}},
        {{"Challenges", "EnterCode"}, {"CodeCancel"}, {"ChallengesMenu"}},
        {{"Challenges", "EnterCode"}, {"CodeCancel", "ChallengesBack"}, {}},
        // The pop-ups over a page close back onto it (the starting money buys none of these).
        {{"Select", "LapRaceButton", "HardButton"}, {"NotEnoughMoneyClose"}, {"ModeSelectionMenu", "MultiModePanel"}},
        {{"Garage", "NextCar", "BuyCarButton"}, {"CarNotEnoughMoneyClose"}, {"CarSelectionMenu"}},
        {{"Select", "OneWayMode", "BuyLevel15"}, {"LevelNotEnoughMoneyClose"}, {"SceneSelectionMenu"}},
    };
    // All walks share one store, and each opens the garage anew, so a panel left open by one
    // cannot help or hinder the next.
    for (const Walk& w : walks) {
        SCOPED_TRACE(::testing::PrintToString(w.in) + " then " + ::testing::PrintToString(w.back));
        openAccepted();
        for (const std::string& b : w.in) tap(b);
        for (const std::string& b : w.back) {
            // Past the zoom's and the return's own waits, and a reloaded garage's first frame.
            seconds(1.6);
            tap(b);
        }
        seconds(0.1);
        // The order inside landsOn matters where a pop-up closes over two panels:
        // ModeSelectionMenu comes before MultiModePanel, as in openPanels().
        EXPECT_EQ(openPanels(), w.landsOn);
        // The check below is for the main screen only; a walk that ends on a page is done here.
        if (!w.landsOn.empty()) continue;
        EXPECT_FALSE(shown("QuitPopup"));
        // No open panel would also be true of a main screen whose row is hidden, so a button of
        // the row is tapped to show that it is there and works.
        tap("Garage");
        EXPECT_EQ(openPanels(), std::vector<std::string>{"CarSelectionMenu"}) << "the row is there to go on";
    }
}

TEST_F(MenuFlowTest, TheOptionsPanelFollowsTheImageEffectSwitch) {
    RunSettings& rs = RunSettings::instance();
    // RunSettings is a single instance that outlives the test, so the switch is remembered here
    // and put back at the end.
    const bool before = rs.imageEffects;
    openAccepted();
    for (bool effects : {true, false}) {
        rs.imageEffects = effects;
        for (GameObject* which : {garage().optionsMenu.get(), garage().optionsMenu_PP.get()}) {
            SCOPED_TRACE(which->name());
            // Credits is opened first so that the options panel is closed when it is asked for.
            // Asked for while open, it would close instead.
            garage().EnableMenuhere(garage().creditsMenu.get());
            // Whichever of the two option panels is asked for, the switch decides which one comes
            // up: OptionsMenuPP with effects on, OptionsMenu with them off.
            garage().EnableMenuhere(which);
            EXPECT_EQ(shown("OptionsMenuPP"), effects);
            EXPECT_EQ(shown("OptionsMenu"), !effects);
        }
    }
    rs.imageEffects = before;
}

TEST_F(MenuFlowTest, TheModePanelShowsTheBestScoresAsStoredEachTimeItOpens) {
    store->setInt(keys::bestScoreOneWay, 1234);
    openAccepted();
    tap("Select");
    EXPECT_EQ(text("OneWayModeBestScore"), "BEST SCORE\n1234");
    // Nothing was stored for the bomb mode, so its label has to fall back to 0.
    EXPECT_EQ(text("BombModeBestScore"), "BEST SCORE\n0");
    store->setInt(keys::bestScoreTimeAttack, 77);
    store->setInt(keys::bestScoreBomb, 5);
    tap("ModeBack");  // reloads the garage
    frames(1);
    tap("Select");
    EXPECT_EQ(text("TimeAttackModeBestScore"), "BEST SCORE\n77");
    EXPECT_EQ(text("BombModeBestScore"), "BEST SCORE\n5");
}

TEST_F(MenuFlowTest, AModeAndASceneLeaveForThatSceneBehindTheLoadingScreen) {
    // The recorder is installed before the garage opens, so that the banner the garage asks for on
    // opening is recorded too.
    auto& adverts = Adverts::install<RecordingAdService>(engine);
    store->setInt(keys::privacy, 1);
    // The third vehicle is made owned and selected so that the check after the scene choice can
    // show that the selection, index 2, was kept.
    store->setInt(keys::owned("PlayerCar3(Clone)"), 1);
    store->setInt(keys::selectedPlayerCarIndex, 2);
    openGarage();
    EXPECT_TRUE(adverts.bannerShown(BannerSlot::smart()));
    EXPECT_FALSE(adverts.bannerShown({BannerSize::Large, BannerCorner::BottomLeft}));
    tap("Select");
    tap("TwoWayMode");
    EXPECT_EQ(store->getInt(keys::selectedModeIndex), 1);
    EXPECT_EQ(openPanels(), std::vector<std::string>{"SceneSelectionMenu"});
    // Counted just before the tap, so the check is for one more request and does not depend on
    // what came earlier.
    const int interstitials = adverts.interstitialCount();
    tap("HighwayNightButton");
    EXPECT_EQ(openPanels(), std::vector<std::string>{"LoadingScreen"});
    EXPECT_EQ(adverts.interstitialCount(), interstitials + 1);
    EXPECT_TRUE(adverts.bannerShown({BannerSize::Large, BannerCorner::BottomLeft}));
    EXPECT_EQ(store->getInt(keys::selectedPlayerCarIndex), 2);
    // 174 frames leave the garage still up; the 12 below pass the three seconds and the chosen
    // scene is active.
    seconds(2.9);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
    seconds(0.2);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kHighwayNight);
}

TEST_F(MenuFlowTest, ASceneChoiceOutsideTheBuildListChangesNothing) {
    openAccepted();
    // The capture has to exist before the call, since the error is logged during it.
    LogCapture log;
    garage().SelectScenehere(42);
    EXPECT_TRUE(log.contains("Scene choice 42 is not in the build list", LogLevel::Error));
    EXPECT_FALSE(shown("LoadingScreen"));
    // Longer than the loading delay, so a scene change that was started all the same would show
    // up.
    seconds(3.5);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
}

TEST_F(MenuFlowTest, ADifficultyCostsItsFeeAndStartsTheLapRace) {
    struct Case {
        const char* button;
        int fee;
        int mullevel;
    };
    withLapRaceScene();
    for (const Case c : {Case{"EasyButton", 500, 1}, Case{"MediumButton", 1000, 2}, Case{"HardButton", 2000, 3}}) {
        // Each fee is tried with exactly that much money and with one less: 500 buys the easy race
        // and leaves 0, while 499 is refused and stays 499.
        for (int offset : {0, -1}) {
            SCOPED_TRACE(std::string(c.button) + (offset ? " one short" : " exact"));
            store->setInt(keys::currency, c.fee + offset);
            // The store carries over between the cases, so the level is set back to 0; otherwise a
            // refused case would still see the level of the case before.
            store->setInt(keys::mullevel, 0);
            openAccepted();
            tap("Select");
            tap("LapRaceButton");
            tap(c.button);
            // One frame is enough: unlike the scene buttons, a difficulty starts its race without
            // the three seconds' wait.
            frames(1);
            if (offset == 0) {
                EXPECT_EQ(money(), 0);
                EXPECT_EQ(store->getInt(keys::mullevel), c.mullevel);
                EXPECT_EQ(engine.activeSceneIndex(), scene_table::kLapRace);
            } else {
                EXPECT_EQ(money(), c.fee - 1);
                EXPECT_EQ(store->getInt(keys::mullevel), 0);
                EXPECT_TRUE(shown("NotEnoughMoney"));
                EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
            }
        }
    }
}

// 5000 is more than the 2000 the hard race costs, so the refusal can only come from the empty slot
// and not from the money.
TEST_F(MenuFlowTest, NoFeeIsTakenWhileThereIsNoLapRaceToLoad) {
    withoutLapRaceScene();
    store->setInt(keys::currency, 5000);
    openAccepted();
    LogCapture log;
    garage().hard();
    frames(1);
    EXPECT_EQ(money(), 5000);
    EXPECT_EQ(store->getInt(keys::mullevel), 0);
    EXPECT_TRUE(log.contains("is not in the build list; nothing is charged", LogLevel::Error));
}

TEST_F(MenuFlowTest, TheOutsideLinksOpenTheirConfiguredPages) {
    // The settings are shared by the whole program. They are kept here and put back before the
    // last check, and the parsed ones are set only once they are known to be good.
    const BuildSettings before = currentSettings();
    // The store's own addresses, as a release's settings file names them.
    const SettingsLoad load = parseSettings(
        "[pages]\n"
        "store = \"market://details?id=com.buslane\"\n"
        "developer = \"market://dev?id=Buslane+Team\"\n"
        "privacy_policy = \"https://example.org/privacy\"\n"
        "sibling_game = \"https://store.example/other\"\n",
        "release.toml");
    ASSERT_TRUE(load.ok()) << load.error;
    setCurrentSettings(load.settings);
    // The garage is opened without the privacy key, because the link to the policy is on the
    // notice itself.
    openGarage();
    tap("PrivacyRead");
    // On a desktop nothing may come up for a store's page: every link says where it goes.
    EXPECT_TRUE(shown("LinkNote"));
    EXPECT_EQ(text("LinkNote"), "The privacy policy opens in your browser");
    tap("PrivacyAccept");
    tap("Rate");
    EXPECT_EQ(text("LinkNote"), "Rating Buslane opens its page in the store on a phone");
    tap("MoreGames");
    // Tapped right after MoreGames, while that link's note may still be up: the newer note has to
    // replace it.
    tap("SolvaneAd");
    EXPECT_EQ(text("LinkNote"), "Our sibling game opens in the store on a phone");
    seconds(3.1);
    EXPECT_FALSE(shown("LinkNote")) << "the note goes after a few seconds";
    setCurrentSettings(before);
    // The addresses are compared as one list, so each link must have been opened once and in the
    // order of the taps.
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"https://example.org/privacy", "market://details?id=com.buslane",
                                        "market://dev?id=Buslane+Team", "https://store.example/other"}));
}

// The testers' page behind the credits: each advert button makes its one request, the rating
// buttons none, and nothing of it is on a player's way.
TEST_F(MenuFlowTest, TheAdvertTestPageIsReachedFromTheCredits) {
    auto& adverts = Adverts::install<RecordingAdService>(engine);
    store->setInt(keys::privacy, 1);
    openGarage();
    // The way to the testers' page must not be visible before the credits are open.
    EXPECT_FALSE(shown("AdvertTestsOpen"));
    tap("Credits");
    tap("AdvertTestsOpen");
    const int interstitials = adverts.interstitialCount();
    tap("DemoShowInterstitial");
    EXPECT_EQ(adverts.interstitialCount(), interstitials + 1);
    tap("DemoShowBannerLarge");
    EXPECT_TRUE(adverts.bannerShown({BannerSize::Large, BannerCorner::TopRight}));
    tap("DemoHideBannerLarge");
    EXPECT_FALSE(adverts.bannerShown({BannerSize::Large, BannerCorner::TopRight}));
    // Taken before the rating buttons are tapped, so that an address opened by either of them
    // would change the count.
    const std::size_t opened = Application::openedUrls().size();
    tap("RatingRate");
    tap("RatingMoreGames");
    EXPECT_EQ(Application::openedUrls().size(), opened);
    tap("AdvertTestsClose");
    EXPECT_EQ(openPanels(), std::vector<std::string>{"CreditsMenu"});
}

TEST_F(MenuFlowTest, QuittingAsksFirst) {
    openAccepted();
    tap("quit");
    EXPECT_TRUE(shown("QuitPopup"));
    tap("QuitNo");
    EXPECT_FALSE(shown("QuitPopup"));
    // Answering no must leave no request behind; the popup is then opened again to show that it
    // still can be.
    EXPECT_EQ(Application::quitRequests(), 0);
    tap("quit");
    tap("QuitYes");
    EXPECT_EQ(Application::quitRequests(), 1);
    // The request must reach the engine as well as Application's record.
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace bl::testing
