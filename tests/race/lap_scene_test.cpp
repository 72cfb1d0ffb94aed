// The lap scene as the game builds it: the chosen vehicle, its opponents, a bus's parts on the
// line, the pause, and its screens on every screen shape.

#include <algorithm>
#include <cstdio>

#include "platform/render/gl/ad_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "race/lap_screen.h"
#include "tests/race/lap_scene_support.h"
#include "tests/support/layout_check.h"
#include "tests/support/screen_check.h"
#include "tests/support/text_fit.h"

namespace bl::testing {
namespace {

TEST_F(LapSceneTest, TheChosenVehicleRacesThreeOpponentsOfItsKind) {
    store->setInt(keys::selectedPlayerCarIndex, 3);
    load(false);
    EXPECT_EQ(engine->activeSceneName(), "LapRace");
    const StartRace& start = *scene().findObjectOfType<StartRace>();
    for (int i = 0; i < StartRace::kVehicles; ++i)
        EXPECT_EQ(start.Player[static_cast<std::size_t>(i)]->activeSelf(), i == 3) << i;
    EXPECT_EQ(start.Player[3]->name(), "PlayerCar4(Clone)") << "the garage's keys reach it";
    EXPECT_TRUE(start.CamerasMain[3]->activeInHierarchy());
    EXPECT_FALSE(start.Camerasfin[3]->activeInHierarchy());

    for (const char* tag : {"NPC01", "NPC02", "NPC03"}) {
        SCOPED_TRACE(tag);
        GameObject* opponent = scene().findWithTag(tag);
        ASSERT_NE(opponent, nullptr);
        EXPECT_EQ(opponent->getComponent<VehicleController>()->maximumSpeed,
                  start.Player[3]->getComponent<VehicleController>()->maximumSpeed);
        int tagged = 0, player = 0;
        for (Collider* c : opponent->getComponentsInChildren<Collider>(true)) {
            tagged += c->gameObject().compareTag(tag);
            player += c->gameObject().compareTag("Hi");
        }
        EXPECT_EQ(tagged, 1) << "one crossing, one count";
        EXPECT_EQ(player, 0);
    }
}

TEST_F(LapSceneTest, AStoredVehicleOutsideTheSevenRacesTheFirst) {
    store->setInt(keys::selectedPlayerCarIndex, 12);
    LogCapture log;
    load(false);
    EXPECT_EQ(race().chosen(), 0);
    EXPECT_TRUE(race().playerVehicle()->gameObject().activeSelf());
    EXPECT_TRUE(log.contains("Stored vehicle 12 is not one of", LogLevel::Warning));
}

TEST_F(LapSceneTest, ABusDrivenOverTheLineCountsOneLapForAllItsParts) {
    load(false, true);
    seconds(6.5);  // past "GO!"
    VehicleController* bus = race().playerVehicle();
    Rigidbody* body = bus->rigidbody();
    const StartRace& start = *scene().findObjectOfType<StartRace>();
    // Behind the line, rolling over it at 50 km/h: the body and the roof both enter.
    const Vec3 line = start.gameObject().transform().position();
    const Vec3 at{line.x - 3.5f, bus->transform().position().y, line.z - 15.f};
    bus->transform().setPosition(at);
    body->setPosition(at);
    body->setVelocity({0.f, 0.f, 14.f});
    LogCapture log;
    seconds(2.5);
    ASSERT_TRUE(log.contains("here i am"));
    std::size_t entries = 0;
    for (const LogLine& l : log.lines()) entries += l.text == "here i am";
    EXPECT_GE(entries, 2u) << "the fixture should show several parts entering";
    EXPECT_EQ(store->getInt(keys::lap), 2);
    EXPECT_EQ(start.lapsdone, 1);
}

TEST_F(LapSceneTest, ThePauseButtonStopsTimeAndTheWayBackOpensTheGarage) {
    load(false);
    seconds(7.0);
    UiSystem& ui = scene().system<UiSystem>();
    ASSERT_TRUE(ui.press("Pause"));
    const double clock = LapTimeManager::seconds();
    seconds(2.0);
    EXPECT_EQ(engine->time().timeScale, 0.f);
    EXPECT_EQ(LapTimeManager::seconds(), clock);
    ASSERT_TRUE(ui.press("Resume"));
    seconds(1.0);
    EXPECT_GT(LapTimeManager::seconds(), clock);
    ASSERT_TRUE(ui.press("Pause"));
    ASSERT_TRUE(ui.press("PauseGarage"));
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), scene_table::kStartup);
    EXPECT_EQ(engine->time().timeScale, 1.f);
    seconds(3.1);
    EXPECT_EQ(engine->activeSceneIndex(), scene_table::kMainMenu);
}

TEST_F(LapSceneTest, EachScreenIsLaidOutOnEveryShapeAndThePauseTakesEveryTap) {
    // The garage's banners are up as the race begins: the race keeps only the top-left one.
    load(false, false, [&] {
        ads->showSmartBanner();
        ads->showLargeBannerBottomLeft();
    });
    EXPECT_FALSE(ads->bannerShown(BannerSlot::smart()));
    EXPECT_FALSE(ads->bannerShown({BannerSize::Large, BannerCorner::BottomLeft}));
    EXPECT_TRUE(ads->bannerShown(BannerSlot{}));
    Scene& s = scene();
    // On a 16:9 screen, a 20:9 phone and a 4:3 tablet: nothing in sight overlaps or leaves the
    // screen, every text fits its box, each button takes the tap at its centre, and (with a
    // panel up) only the panel's buttons are in sight.
    auto check = [&](const std::string& screen, const std::string& only = {}) {
        for (const Vec2 size : {Vec2{1280.f, 720.f}, Vec2{1600.f, 720.f}, Vec2{1024.f, 768.f}}) {
            SCOPED_TRACE(screen + " at " + std::to_string(static_cast<int>(size.x)));
            EXPECT_EQ(checkLayout(s, size).faults, std::vector<std::string>{});
            EXPECT_EQ(textsThatDoNotFit(s, size), std::vector<std::string>{});
            const ScreenCheck c = checkScreen(s, size);
            EXPECT_EQ(c.faults, std::vector<std::string>{});
            EXPECT_FALSE(c.checked.empty());
            // Nothing of the race under that banner.
            const UiRect banner = gl::bannerRect(BannerSlot{}, size);
            const float scale = s.find("RaceCanvas")->getComponent<Canvas>()->scaleFactor(size);
            for (const char* name : {"LapBox", "ClockBox", "Pause"}) {
                const UiRect r = canvasRectOf(*s.find(name), size);
                EXPECT_TRUE(r.min.x >= banner.max.x / scale || r.max.y <= banner.min.y / scale)
                    << name << " is under the top-left banner";
            }
            if (!only.empty()) {
                for (const std::string& path : c.checked) EXPECT_TRUE(path.starts_with(only)) << path;
            }
        }
    };
    seconds(4.0);  // past the loading panel
    check("racing");
    ASSERT_TRUE(s.system<UiSystem>().press("Pause"));
    check("paused", "PauseCanvas/PausePanel/Box/");
    ASSERT_TRUE(s.system<UiSystem>().press("Resume"));

    // The ends as the race shows them: the race screen gone, one panel up.
    s.find("RaceCanvas")->getComponent<Canvas>()->setEnabled(false);
    GameObject* results = s.find("ResultCanvas");
    ASSERT_NE(results, nullptr);
    for (const char* end : {"FinishPanels/FinishPanel1", "FinishPanels/FinishPanel2", "FinishPanels/FinishPanel",
                            "FinishPanels/FinishPanelUnrated", "LosePanel"}) {
        GameObject* panel = results->findChild(end);
        ASSERT_NE(panel, nullptr) << end;
        panel->setActive(true);
        check(end);
        panel->setActive(false);
    }
}

// The clock is the process's: a race lost or left half-way leaves it running. Each lap race is
// timed from its own "GO!".
TEST_F(LapSceneTest, EveryLapRaceIsTimedFromItsOwnGo) {
    LapTimeManager::MinuteCount = 7;
    LapTimeManager::SecondCount = 0;
    LapTimeManager::MilliCount = 3.f;
    load(false);
    seconds(6.0);
    ASSERT_TRUE(race().raceStarted());
    seconds(2.0);
    EXPECT_NEAR(LapTimeManager::seconds(), 2.0, 0.5);
    EXPECT_EQ(LapTimeManager::MinuteCount, 0);
}

// Beside the clock the race shows where the player is among the four, with their names, and
// the time as one readable figure.
TEST_F(LapSceneTest, TheRaceShowsFourPlacesWithNamesAndAClockThatReads) {
    load(false);
    seconds(12.0);
    auto* standings = scene().findObjectOfType<LapStandings>();
    ASSERT_NE(standings, nullptr);
    std::vector<std::string> names;
    for (const LapStandings::Row& row : standings->rows) names.push_back(row.name->text);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Ava", "Kenji", "Marco", "You"}));
    EXPECT_EQ(standings->rows[0].position->text, "1");
    EXPECT_EQ(standings->rows[3].position->text, "4");
    // Nobody drives the player's bus: the opponents are all ahead of it.
    EXPECT_EQ(names[3], "You");
    EXPECT_EQ(standings->playerPlace(), 4);
    EXPECT_EQ(standings->place->text, "4 / 4");
    EXPECT_EQ(standings->rows[3].name->color, standings->playerColor);
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        EXPECT_NE(standings->rows[i].name->color, standings->playerColor);

    // Stopped, the read-out catches up with the clock within a frame.
    engine->setTimeScale(0.f);
    frames(1);
    const Text* clock = scene().findObjectOfType<LapClockText>()->text.get();
    // Whole tenths gone by, as a stopwatch shows them.
    const int tenths = LapTimeManager::MinuteCount * 600 + LapTimeManager::SecondCount * 10 +
                       static_cast<int>(LapTimeManager::MilliCount);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    EXPECT_EQ(clock->text, expected);
}

// What the race pays is said before it starts; a restart from the pause or the lose screen
// costs the entry fee again, or nothing for a race that pays nothing.
TEST_F(LapSceneTest, TheRaceSaysWhatItPaysAndRestartsForItsFee) {
    struct Case {
        int mullevel;
        int money;
        const char* pay;
        const char* price;
        bool restarts;
        int left;
    };
    const Case cases[] = {
        {0, 300, "THIS RACE PAYS NOTHING", "FREE", true, 300},
        {1, 600, "EASY: A WIN PAYS $1,000", "$500", true, 100},
        {3, 1999, "HARD: A WIN PAYS $3,000", "$2,000", false, 1999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mullevel " + std::to_string(c.mullevel));
        store->setInt(keys::mullevel, c.mullevel);
        store->setInt(keys::currency, c.money);
        load(false);
        Scene& s = scene();
        EXPECT_TRUE(s.find("LoadingPanel")->activeInHierarchy());
        EXPECT_NE(s.find("LoadingPanel")->findChild("Pay")->getComponent<Text>()->text.find(c.pay), std::string::npos);
        seconds(7.0);
        UiSystem& ui = s.system<UiSystem>();
        ASSERT_TRUE(ui.press("Pause"));
        GameObject* restart = s.find("PauseCanvas")->findChild("PausePanel/Box/Restart");
        ASSERT_NE(restart, nullptr);
        EXPECT_EQ(restart->findChild("Price")->getComponent<Text>()->text, c.price);
        const Ref<LapRaceStart> before(&race());
        ASSERT_TRUE(ui.tapButton("Restart"));
        frames(2);
        EXPECT_EQ(store->getInt(keys::currency), c.left);
        EXPECT_EQ(static_cast<bool>(before), !c.restarts);
        if (c.restarts) {
            EXPECT_EQ(engine->activeSceneIndex(), scene_table::kLapRace);
            EXPECT_EQ(engine->time().timeScale, 1.f);
        } else {
            EXPECT_TRUE(s.find("PauseCanvas")->findChild("NotEnoughMoney")->activeSelf());
        }
    }
}

}  // namespace
}  // namespace bl::testing
