// Every screen of every scene, reached by tapping as a player does, on a 16:9, a 20:9 and a 4:3
// screen: each button in sight takes the touch at its own centre, no two widgets in sight
// overlap and none leaves the screen, and the walk sees every button of the garage and the
// runs.

#include <set>

#include "core/keys.h"
#include "core/scene_table.h"
#include "garage/challenge_page.h"
#include "garage/level_unlock.h"
#include "platform/engine/templates.h"
#include "platform/render/render_device.h"
#include "platform/ui/canvas.h"
#include "run/player_handler.h"
#include "scenes/race_scenes.h"
#include "tests/garage/garage_test_support.h"
#include "tests/support/extra_wheels.h"
#include "tests/support/layout_check.h"
#include "tests/support/overlay_check.h"
#include "tests/support/screen_check.h"
#include "tests/support/text_fit.h"

namespace bl::testing {
namespace {

struct ScreenSize {
    const char* name;
    Vec2 pixels;
    friend void PrintTo(const ScreenSize& s, std::ostream* out) { *out << s.name; }
};

class ScreensTest : public GarageTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        engine.service<RenderService>().setDevice(std::make_unique<HeadlessRenderDevice>(GetParam().pixels));
    }

    /// Checks the screen as it stands now, remembering which buttons were in sight.
    void check(const std::string& screen) {
        SCOPED_TRACE(engine.activeSceneName() + ": " + screen);
        const ScreenCheck c = checkScreen(scene(), currentScreenSize());
        for (const std::string& fault : c.faults) ADD_FAILURE() << fault;
        const LayoutCheck layout = checkLayout(scene(), currentScreenSize());
        for (const std::string& fault : layout.faults) ADD_FAILURE() << fault;
        for (const std::string& fault : textsThatDoNotFit(scene(), currentScreenSize())) ADD_FAILURE() << fault;
        for (const std::string& fault : overlayFaults(scene(), currentScreenSize())) ADD_FAILURE() << fault;
        for (const std::string& path : c.checked) seen.insert(engine.activeSceneName() + ":" + path);
    }
    /// The same for a screen with a pop-up up: besides, only the pop-up's own buttons may take
    /// a tap, whatever shows around it.
    void checkPopup(const std::string& screen, const std::string& popup) {
        check(screen);
        SCOPED_TRACE(engine.activeSceneName() + ": " + screen);
        GameObject* p = object(popup);
        ASSERT_TRUE(p && p->activeInHierarchy()) << popup << " is not up";
        const std::string inside = screenPath(*p) + "/";
        for (const std::string& path : checkScreen(scene(), currentScreenSize()).checked)
            EXPECT_TRUE(path.starts_with(inside)) << path << " takes taps beside " << popup;
    }
    /// Every button of the scene now running that no screen of the walk showed.
    std::vector<std::string> unseen() {
        std::vector<std::string> out;
        for (const auto& o : scene().objects()) {
            if (o->getComponent<Button>() && !o->destroyRequested() &&
                !seen.contains(engine.activeSceneName() + ":" + screenPath(*o)))
                out.push_back(screenPath(*o));
        }
        return out;
    }

    /// The settings screen's three pages, and the sound switch both ways.
    void settingsPages() {
        tap("SoundOff");
        check("settings, sound off");
        tap("SoundOn");
        tap("ControlsTab");
        check("settings, controls");
        tap("QualityTab");
        check("settings, quality");
        tap("SoundTab");
    }

    std::set<std::string> seen;
};

TEST_P(ScreensTest, EveryButtonInSightTakesTheTouchAtItsCentreAndKeepsClearOfTheOthers) {
    store->setInt(keys::currency, 1000);
    openGarage();
    checkPopup("privacy notice", "PrivacyPolicy");
    tap("PrivacyAccept");
    check("main menu");
    tap("Challenges");
    check("challenges");
    tap("EnterCode");
    checkPopup("a friend's code, its keypad", "ChallengeCodeEntry");
    for (const char* key : {"Key7", "KeyK", "KeyDelete", "CodeOK"}) tap(key);
    checkPopup("a friend's code refused", "ChallengeCodeEntry");
    tap("CodeCancel");
    tap("ChallengesBack");
    frames(1);
    tap("quit");
    checkPopup("quit confirmation", "QuitPopup");
    tap("QuitNo");
    for (const char* page : {"Credits", "Options"}) {
        tap(page);
        check(page);
        if (page == std::string("Options")) settingsPages();
        if (page == std::string("Credits")) {
            tap("AdvertTestsOpen");
            check("advert tests, from the credits");
            tap("DemoShowBanner");
            tap("RatingRate");
            check("advert tests, a banner up");
            tap("DemoHideBanner");
            tap("AdvertTestsClose");
        }
        tap(std::string(page == std::string("Credits") ? "CreditsMenu" : "OptionsMenu") + "Close");
    }
    RunSettings::instance().imageEffects = true;
    tap("Options");
    check("options with image effects");
    tap("OptionsMenuPPClose");
    RunSettings::instance().imageEffects = false;

    tap("Garage");
    check("vehicle page, owned vehicle");
    tap("NextCar");
    check("vehicle page, a vehicle for sale");
    tap("BuyCarButton");
    checkPopup("not enough money for the vehicle", "CarNotEnoughMoney");
    tap("CarNotEnoughMoneyClose");
    tap("PreviousCar");
    tap("UpgradeCarButton");
    for (const auto& [tab, items] : {std::pair{"BodyPaintTab", "ColorClass"}, std::pair{"RimTab", "WheelClass"},
                                     std::pair{"UpgradeTab", "UpgradesClass"}}) {
        tap(tab);
        frames(1);
        check(std::string("shop, ") + tab);
        // A tab longer than a page: every page, then round to the first again.
        const std::string next = std::string(items) + "NextPage";
        for (int page = 2; shown(next) && page < 20; ++page) {
            tap(next);
            frames(1);
            if (text(std::string(items) + "PageNumber").starts_with("PAGE 1 ")) break;
            check(std::string("shop, ") + tab + ", page " + std::to_string(page));
        }
    }
    tap("BodyPaintTab");
    tap("PaintRed");
    check("shop, paint tried on");
    tap("UpgradeTab");
    buy("NOSUpgrade");
    checkPopup("not enough money for an upgrade", "ShopNotEnoughMoney");
    tap("ShopNotEnoughMoneyClose");
    // With money: a wheel bought is fitted, and every upgrade taken to its top shows its mark.
    store->setInt(keys::currency, 1000000);
    tap("RimTab");
    buy("Wheel4Item");
    frames(1);
    check("shop, a wheel bought and fitted");
    tap("UpgradeTab");
    for (const char* upgrade :
         {"SpeedUpgrade", "HandlingUpgrade", "BrakeUpgrade", "SirenUpgrade", "NOSUpgrade", "TurboUpgrade"})
        for (int level = 0; level < 5; ++level) {
            buy(upgrade);
            if (std::string(upgrade) == "SirenUpgrade") break;  // a second press switches it off
        }
    frames(1);
    check("shop, every upgrade at its top");
    tap("zoonbuttonOn");
    seconds(1.6);
    check("zoomed in");
    tap("zoombuttonoff");
    seconds(1.6);
    tap("ShopBack");
    // A vehicle bought, asked first.
    tap("NextCar");
    tap("BuyCarButton");
    checkPopup("buying a vehicle", "ConfirmPurchase");
    tap("ConfirmYes");
    frames(1);
    check("vehicle page, a vehicle just bought");
    store->setInt(keys::currency, 1000);

    tap("SelectCarButton");
    check("modes");
    tap("LapRaceButton");
    checkPopup("lap race difficulties", "MultiModePanel");
    // The fee is only asked while the lap race is in the game.
    const bool lapRace = engine.inBuildList(scene_table::kLapRace);
    if (lapRace) {
        tap("HardButton");
        checkPopup("not enough money for the lap race", "NotEnoughMoney");
        tap("NotEnoughMoneyClose");
    }
    tap("MultiModePanelClose");
    tap("FreeRideMode");
    check("scenes and levels");
    // Every page of levels the circuit table fills, round to the first again.
    auto levelPages = [&](const std::string& screen) {
        GameObject* next = object("NextLevelPage");
        if (!next || !next->activeInHierarchy()) return;
        const LevelPages* pages = object("Levels")->getComponent<LevelPages>();
        for (int turns = 0; turns < 20; ++turns) {
            tap("NextLevelPage");
            frames(1);
            if (pages->page() == 0) break;
            check(screen + ", page " + std::to_string(pages->page() + 1));
        }
    };
    levelPages("scenes and levels");
    tap("BuyLevel1");
    checkPopup("purchase confirmation", "ConfirmPurchase");
    tap("ConfirmNo");
    tap("BuyLevel1");
    tap("ConfirmYes");
    checkPopup("level bought", "LevelBoughtPopup");
    tap("LevelBoughtPopupClose");
    tap("BuyLevel2");
    checkPopup("not enough money for a level", "LevelNotEnoughMoney");
    tap("LevelNotEnoughMoneyClose");
    for (const scenes::RaceSceneInfo& race : scenes::raceScenes()) store->setInt(keys::level(race.level), 1);
    frames(1);
    check("every level bought");
    levelPages("every level bought");
    tap("HighwayDayButton");
    check("loading");
    std::vector<std::string> garageLeft = unseen();
    if (!lapRace) std::erase(garageLeft, "UICanvas/Popups/NotEnoughMoney/Box/NotEnoughMoneyClose");
    EXPECT_EQ(garageLeft, std::vector<std::string>{});

    for (int run : {scene_table::kHighwayDay, scene_table::kHighwayNight}) {
        seen.clear();
        if (run == scene_table::kHighwayNight) {
            ASSERT_TRUE(engine.loadScene(run));
        }
        seconds(3.1);
        ASSERT_EQ(engine.activeSceneIndex(), run);
        frames(1);
        check("the start");
        seconds(4.0);
        check("driving");
        tap("Pause");
        check("paused");
        tap("Options");
        check("options");
        settingsPages();
        tap("Back");
        tap("Resume");
        Quelm_PlayerHandler::Instance()->OnGameOver();
        seconds(1.1);
        check("end of the run");
        // The options page of a build with image effects is the same page under another name.
        std::vector<std::string> left = unseen();
        std::erase_if(left, [](const std::string& p) { return p.starts_with("PauseCanvas/OptionsMenu_PP/"); });
        EXPECT_EQ(left, std::vector<std::string>{});
    }

    // Scenes this walk does not know yet: at least their first screen.
    for (int index = 0; index < static_cast<int>(engine.buildList().size()); ++index) {
        if (!engine.inBuildList(index) || index == scene_table::kMainMenu || index == scene_table::kHighwayDay ||
            index == scene_table::kHighwayNight)
            continue;
        SCOPED_TRACE(index);
        EXPECT_TRUE(engine.loadScene(index));
        seconds(1.0);
        check("first screen");
        if (index == scene_table::kOvalCircuit) {
            // Paused, and a restart refused or priced: each overlay stands clear of the one under it.
            seconds(8.0);
            if (shown("Pause")) {
                tap("Pause");
                check("race paused");
                if (shown("Restart")) {
                    // Refused, its box stands over the race; paid or free, the race fades out and
                    // starts again, and the new grid is checked.
                    tap("Restart");
                    seconds(4.0);
                    check("race paused, a restart asked for");
                }
            }
        }
        if (index == scene_table::kBusShowroom) {
            tap("Bus4");
            check("another vehicle");
            tap("Pause");
            checkPopup("paused", "PausePanel");
            tap("Resume");
        }
    }
}

// A shop tab grows with its table: a row past a full page goes on a page of its own, and both
// pages keep every button in sight and clear of the others.
TEST_P(ScreensTest, AShopTabWithARowMoreThanAPageKeepsEveryButtonInSight) {
    const ExtraWheels extra;
    store->setInt(keys::privacy, 1);
    openGarage();
    tap("Garage");
    tap("UpgradeCarButton");
    tap("RimTab");
    frames(1);
    check("shop, wheels, first page");
    for (int page = 2; page <= extra.pages; ++page) {
        tap("WheelClassNextPage");
        frames(1);
        check("shop, wheels, page " + std::to_string(page));
    }
    EXPECT_TRUE(
        seen.contains(engine.activeSceneName() + ":UICanvas/UpgradeShop/Items/WheelClass/" + extra.last + "Item"));
}

// The screens a new player meets first, and the keypad a code is typed on twenty times over, in
// canvas units (a phone 390 CSS px tall draws a unit at about 0.09 mm): no button on them
// shorter than the main row's, and the keys taller still.
TEST_P(ScreensTest, TheFirstScreensAndTheCodesKeysAreBigEnoughForAThumb) {
    constexpr float kShortest = 70.f;
    constexpr float kShortestKey = 85.f;
    store->setInt(keys::privacy, 1);
    openGarage();
    auto shortButtons = [&](const std::string& screen) {
        SCOPED_TRACE(screen);
        int buttons = 0;
        for (const std::string& path : checkScreen(scene(), currentScreenSize()).checked) {
            const GameObject* o = object(path.substr(path.rfind('/') + 1));
            ASSERT_NE(o, nullptr) << path;
            const UiRect r = canvasRectOf(*o, currentScreenSize());
            const float height = r.max.y - r.min.y;
            const bool key = o->name().starts_with("Key");
            EXPECT_GE(height, key ? kShortestKey : kShortest) << path;
            EXPECT_GE(r.max.x - r.min.x, kShortest) << path;
            ++buttons;
        }
        EXPECT_GT(buttons, 3);
    };
    shortButtons("the garage's first screen");
    tap("Challenges");
    shortButtons("challenges");
    tap("EnterCode");
    shortButtons("a friend's code, its keypad");
}

// A phone's browser draws no caption under 12 CSS px; on the shortest phones held sideways
// (320 CSS px tall) that is far over the canvas's own sizes, and a label that fitted its box on
// the desktop may break inside a word there. The screens a new player goes through first, drawn
// as such a phone's browser draws them.
TEST_P(ScreensTest, TheFirstScreensReadOnTheShortestPhoneAsItsBrowserDrawsThem) {
    const Vec2 screen = GetParam().pixels;
    if (screen.x / screen.y < 1.5f) GTEST_SKIP() << "no phone is this shape";
    constexpr float kCssTall = 320.f;
    constexpr float kSmallestCss = 12.f;
    struct MinimumText {
        explicit MinimumText(float px) { Text::setMinimumPixelSize(px); }
        ~MinimumText() { Text::setMinimumPixelSize(0.f); }
    } phone(kSmallestCss * screen.y / kCssTall);

    store->setInt(keys::privacy, 1);
    openGarage();
    check("main menu");
    tap("Challenges");
    check("challenges");
    tap("EnterCode");
    check("a friend's code, its keypad");
    tap("CodeCancel");
    tap("ChallengesBack");
    frames(1);
    tap("Options");
    settingsPages();
    tap("OptionsMenuClose");
    tap("DailyChallenge");
    seconds(ChallengePage::kLoadingDelay + 0.5);
    ASSERT_NE(engine.activeSceneIndex(), scene_table::kMainMenu);
    seconds(3.0);
    check("today's run");
    tap("Pause");
    check("paused");
    tap("Options");
    settingsPages();
    tap("Back");
    tap("Resume");
    Quelm_PlayerHandler::Instance()->OnGameOver();
    seconds(1.1);
    check("end of the run");
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensTest,
                         ::testing::Values(ScreenSize{"Wide16x9", {1280.f, 720.f}},
                                           ScreenSize{"Phone20x9", {1600.f, 720.f}},
                                           ScreenSize{"Window4x3", {1024.f, 768.f}}),
                         [](const ::testing::TestParamInfo<ScreenSize>& size) { return size.param.name; });

}  // namespace
}  // namespace bl::testing
