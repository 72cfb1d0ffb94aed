// What the run's screens tell the player, against the real run: the lives and the flash of a
// hit, the bomb's warning, the best on the results, the money every way out brings, and the run
// held while an interstitial covers it.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/gl/ad_overlay.h"
#include "platform/traffic/dashboard.h"
#include "platform/traffic/near_miss_popup.h"
#include "platform/traffic/results_panel.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "run/interstitial_pause.h"
#include "tests/run/run_test_support.h"
#include "tests/support/text_fit.h"

namespace bl {
namespace {

using testing::RunTest;

class RunScreensTest : public RunTest {
protected:
    CarDashboardDisplay& dash() { return *scene().findObjectOfType<CarDashboardDisplay>(); }
    ResultsPanel& results() { return *scene().findObjectOfType<ResultsPanel>(); }
    int litLives() {
        int lit = 0;
        for (const auto& icon : dash().lifeIcons) lit += icon->activeInHierarchy() ? 1 : 0;
        return lit;
    }
    /// Parks a car ahead and drives into it; false when no hit came.
    bool hitCarAhead() {
        const int money = player()->money;
        const Vec3 at = player()->transform().position();
        Ref<GameObject> car(&park({at.x, 0.f, at.z + 15.f}));
        bool hit = false;
        for (int i = 0; i < 300 && !hit; ++i) {
            drive(50.f, 1);
            hit = player()->money != money;
        }
        if (GameObject* c = car.get()) scene().destroy(*c);
        return hit;
    }
    float distance() { return player()->distance; }
};

TEST_F(RunScreensTest, AHitFlashesWhatItCostAndTakesALifeIcon) {
    loadRun(0);
    untilStarted();
    frames(3);
    EXPECT_EQ(litLives(), 3);
    EXPECT_TRUE(dash().livesPanel->activeSelf());
    EXPECT_FALSE(dash().hitsPanel->activeSelf());
    EXPECT_FALSE(dash().crashSign->activeSelf());

    ASSERT_TRUE(hitCarAhead());
    frames(3);  // the next refresh sees it
    EXPECT_TRUE(dash().crashSign->activeSelf());
    EXPECT_TRUE(dash().crashFlash->gameObject().activeSelf());
    EXPECT_EQ(dash().crashDetail->text, "2 LIVES LEFT");
    EXPECT_EQ(litLives(), 2);
    frames(static_cast<int>(CarDashboardDisplay::kCrashFlashSeconds / kFrame) + 2);
    EXPECT_FALSE(dash().crashSign->activeSelf()) << "the flash is over";
    EXPECT_FALSE(dash().crashFlash->gameObject().activeSelf());

    drive(50.f, 150);  // past the blink
    ASSERT_TRUE(hitCarAhead());
    frames(3);
    EXPECT_EQ(dash().crashDetail->text, "LAST LIFE!");
    EXPECT_EQ(litLives(), 1);
}

TEST_F(RunScreensTest, HitsThatNeverEndTheRunAreCountedNotLivesAndTheBombShowsNeither) {
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        loadRun(mode);
        untilStarted();
        frames(3);
        EXPECT_FALSE(dash().livesPanel->activeSelf());
        EXPECT_EQ(dash().hitsPanel->activeSelf(), mode == 4);
        EXPECT_EQ(litLives(), 0);
    }
}

TEST_F(RunScreensTest, BombWarnsWhileArmedAtOrBelowTheLine) {
    struct Case {
        bool armed;
        float speed;
        float health;
        bool warns;
    };
    const Case cases[] = {
        {true, 80.f, 50.f, true},                                  // the line itself drains
        {true, 80.01f, 50.f, false},                               // above it recovers
        {true, 20.f, 100.f, true},   {false, 20.f, 100.f, false},  // not armed yet: nothing drains
        {true, 20.f, 0.f, false},                                  // gone off already
    };
    for (const Case& c : cases) {
        PlayerRunReadout r;
        r.bombTriggered = c.armed;
        r.speed = c.speed;
        r.bombHealth = c.health;
        EXPECT_EQ(bombWarning(r), c.warns) << c.armed << " " << c.speed << " " << c.health;
    }

    // In the run: it blinks while the bomb drains and goes once the speed is back.
    loadRun(3);
    untilStarted();
    drive(110.f, 10);
    ASSERT_TRUE(player()->bombTriggered);
    EXPECT_FALSE(dash().bombWarningSign->activeSelf());
    int shown = 0;
    for (int i = 0; i < 50; ++i) {
        drive(60.f, 1);
        shown += dash().bombWarningSign->activeSelf() ? 1 : 0;
    }
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 50) << "it blinks";
    EXPECT_LT(player()->bombHealth, 100.f);
    drive(110.f, 5);
    EXPECT_FALSE(dash().bombWarningSign->activeSelf());
}

TEST_F(RunScreensTest, NewBestOnlyWhenTheWholeScoreBeatsTheBestBeforeTheRun) {
    // The rule, at its edges.
    struct Rule {
        float score;
        int best;
        bool keeps;
        bool isNew;
    };
    const Rule rules[] = {
        {1234.9f, 1234, true, false},  // the fraction does not count
        {1235.f, 1234, true, true},   {0.f, 0, true, false},
        {5.f, 0, false, false},       {std::numeric_limits<float>::quiet_NaN(), 0, true, false},
    };
    for (const Rule& r : rules) {
        PlayerRunReadout run;
        run.score = r.score;
        GamePlayReadout g;
        g.previousBest = r.best;
        g.keepsBest = r.keeps;
        EXPECT_EQ(isNewBest(run, g), r.isNew) << r.score << " over " << r.best;
    }

    // On the results of a run, with the best stored as the run begins.
    struct Run {
        float score;
        bool isNew;
        const char* best;
    };
    for (const Run& run : {Run{50.9f, false, "50"}, Run{51.2f, true, "51"}}) {
        SCOPED_TRACE(run.score);
        store->setInt(keys::bestScoreOneWay, 50);
        loadRun(0);
        untilStarted();
        player()->score = run.score;
        player()->OnGameOver();
        frames(60);
        ASSERT_TRUE(results().paid());
        EXPECT_EQ(results().newBestBadge->activeSelf(), run.isNew);
        EXPECT_EQ(results().bestText->text, run.best);
        EXPECT_TRUE(results().reasonText->text.empty()) << "ended from outside: no reason to give";
    }
}

TEST_F(RunScreensTest, TheGarageGetsWhatTheResultsPromisedOnceWhicheverWayTheRunIsLeft) {
    struct Exit {
        const char* way;
        const char* button;  // none: the game was closed on the results
    };
    for (const Exit& exit : {Exit{"restart", "PauseCanvas/PausedButtons/Restart"},
                             Exit{"garage", "PauseCanvas/PausedButtons/MainMenu"}, Exit{"closed", nullptr}}) {
        SCOPED_TRACE(exit.way);
        store->setInt(keys::currency, 1000);
        store->setInt(keys::money, 0);
        loadRun(0);
        untilStarted();
        ASSERT_TRUE(hitCarAhead());
        player()->OnGameOver();
        frames(60);
        ASSERT_TRUE(results().paid());
        EXPECT_EQ(results().hitMoneyText->text, "+5");
        const std::string promised = results().totalText->text;
        if (exit.button) {
            ASSERT_TRUE(tap(exit.button));
            ASSERT_TRUE(tap(exit.button));  // a second finger in the same frame
            frames(1);
            EXPECT_EQ("+" + std::to_string(stored(keys::currency) - 1000), promised);
        }

        // The next run, however it begins, starts from what was promised, and its own first
        // hit neither pays that again nor writes over it.
        loadRun(0);
        untilStarted();
        EXPECT_EQ("+" + std::to_string(stored(keys::currency) - 1000), promised);
        EXPECT_EQ(stored(keys::money), 0);
        const int before = stored(keys::currency);
        ASSERT_TRUE(hitCarAhead());
        EXPECT_EQ(stored(keys::money), 5);
        EXPECT_EQ(stored(keys::currency), before) << "a hit is paid when the run is left";
    }

    // A negative sum left in the store (edited by hand) is dropped, never charged.
    store->setInt(keys::currency, 1000);
    store->setInt(keys::money, -500);
    loadRun(0);
    frames(2);
    EXPECT_EQ(stored(keys::currency), 1000);
    EXPECT_EQ(stored(keys::money), 0);
}

TEST_F(RunScreensTest, AnInterstitialHoldsTheRunUntilItClosesButNeverUndoesThePlayersPause) {
    ads->setDrawn(true);
    // One up as the run begins (the garage asks for one on the way): the countdown waits.
    ads->showInterstitial();
    loadRun(0);
    frames(300);
    EXPECT_EQ(engine.time().timeScale, 0.f);
    EXPECT_FALSE(gamePlay()->gameStarted);
    ads->closeInterstitial();
    untilStarted();
    EXPECT_EQ(engine.time().timeScale, 1.f);

    // Mid-run: nothing moves under it, and the run goes on when it closes.
    drive(80.f, 20);
    ads->showInterstitial();
    frames(1);
    const float before = distance();
    drive(80.f, 100);
    EXPECT_EQ(distance(), before);
    ads->closeInterstitial();
    drive(80.f, 10);
    EXPECT_GT(distance(), before);
    EXPECT_EQ(engine.time().timeScale, 1.f);

    // The player's pause asks for one itself; its closing leaves the run paused.
    ASSERT_TRUE(tap("GameplayCanvas/Pause"));
    ASSERT_TRUE(ads->interstitialShowing());
    frames(5);
    ads->closeInterstitial();
    frames(5);
    EXPECT_EQ(engine.time().timeScale, 0.f);
    EXPECT_TRUE(scene().find("PauseCanvas/PausedMenu")->activeSelf());
    ASSERT_NE(scene().find("PauseCanvas/PausedMenu/Title"), nullptr);
    EXPECT_TRUE(scene().find("PauseCanvas/PausedMenu/Title")->activeSelf()) << "PAUSED";
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/Resume"));
    frames(1);
    EXPECT_EQ(engine.time().timeScale, 1.f);

    // A pause that comes while the advert holds the run is the player's: it stays.
    ads->showInterstitial();
    frames(1);
    gamePlay()->PausedMenu();
    ads->closeInterstitial();
    frames(5);
    EXPECT_EQ(engine.time().timeScale, 0.f);
    EXPECT_TRUE(gamePlay()->paused);

    // An advert nothing draws (a headless run) stops nothing.
    ads->setDrawn(false);
    gamePlay()->PausedMenu();
    frames(5);
    EXPECT_EQ(engine.time().timeScale, 1.f);
    ads->showInterstitial();
    frames(5);
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FALSE(scene().findObjectOfType<InterstitialPause>()->holding());
}

TEST_F(RunScreensTest, TheEndOfTheRunKeepsTheClockStoppedWhenItsInterstitialCloses) {
    ads->setDrawn(true);
    loadRun(0);
    untilStarted();
    player()->OnGameOver();  // asks for an interstitial
    ASSERT_TRUE(ads->interstitialShowing());
    frames(1);
    EXPECT_EQ(engine.time().timeScale, 0.f);
    frames(60);  // a real second: the results and the end-of-run menu come up beneath it
    EXPECT_TRUE(results().paid());
    ads->closeInterstitial();
    frames(5);
    EXPECT_EQ(engine.time().timeScale, 0.f) << "the end-of-run menu has the clock";
    EXPECT_TRUE(scene().find("PauseCanvas/PausedMenu")->activeSelf());
    // Nothing to resume and nothing paused: the menu drops both, and what is left stays on it.
    GameObject* title = scene().find("PauseCanvas/PausedMenu")->findChild("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->activeSelf());
    EXPECT_FALSE(scene().find("PauseCanvas/PausedButtons")->findChild("Resume")->activeSelf());
    const UiRect menu = canvasRectOf(*scene().find("PauseCanvas/PausedMenu"), {1280.f, 720.f});
    for (const char* name : {"Restart", "MainMenu", "Options", "PaintButtons"}) {
        GameObject* o = scene().find(std::string("PauseCanvas/PausedButtons/") + name);
        ASSERT_NE(o, nullptr) << name;
        const UiRect r = canvasRectOf(*o, {1280.f, 720.f});
        EXPECT_TRUE(r.min.y >= menu.min.y && r.max.y <= menu.max.y) << name << " is off the menu";
    }
}

TEST_F(RunScreensTest, TheRunsWidgetsStayOnScreenAndClearOfEachOtherOnEveryShape) {
    const Vec2 screens[] = {{1280.f, 720.f}, {1600.f, 720.f}, {1024.f, 768.f}};
    // What a mode can show at once, all of it forced up: the popups on both sides, the crash
    // sign, the milestone, every badge. The count-down comes before any of those can.
    const char* always[] = {"Score",          "Distance",      "Pause",         "Camera",
                            "Speedometer",    "SteerLeft",     "SteerRight",    "Gas",
                            "Brake",          "Nos",           "Horn",          "Lights",
                            "HighSpeedBadge", "ComboBadge",    "OppositeBadge", "Crash",
                            "NearMissLeft",   "NearMissRight", "Distancetext",  "Distancetext/Distancetext1"};
    const char* steady[] = {"Score", "Distance", "Pause", "Camera", "Speedometer", "Lights", "SteerLeft", "Gas"};
    struct Mode {
        int stored;
        std::vector<const char*> own;
    };
    const Mode modes[] = {
        {0, {"Lives"}}, {2, {"Lives", "TimeLeft"}}, {3, {"BombPanel", "BombPanel/Warning"}}, {4, {"Hits"}}};
    for (int sceneIndex : {kDayScene, kNightScene}) {
        for (const Mode& mode : modes) {
            SCOPED_TRACE("scene " + std::to_string(sceneIndex) + ", mode " + std::to_string(mode.stored));
            loadRun(mode.stored, false, {}, sceneIndex);
            frames(1);
            GameObject* hud = scene().find("GameplayCanvas");
            ASSERT_NE(hud, nullptr);
            auto* popup = hud->getComponent<NearMissPopup>();
            popup->show(1000, 0, 12);
            popup->show(1000, 1, 12);
            EXPECT_EQ(popup->leftText->text, "+1000");
            EXPECT_EQ(popup->rightMultiplier->text, "x12");
            EXPECT_EQ(popup->leftPopup->getComponent<RectTransform>()->anchoredPosition.x, -NearMissPopup::kSideOffset);
            std::vector<std::pair<std::string, GameObject*>> shown;
            for (const char* name : always) shown.emplace_back(name, hud->findChild(name));
            for (const char* name : mode.own) shown.emplace_back(name, hud->findChild(name));
            for (auto& [name, o] : shown) {
                ASSERT_NE(o, nullptr) << name;
                for (GameObject* up = o; up != hud; up = up->parent()) up->setActive(true);
            }
            const Canvas& canvas = *hud->getComponent<Canvas>();
            for (Vec2 screen : screens) {
                SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                             std::to_string(static_cast<int>(screen.y)));
                const Vec2 size = canvas.sizeFor(screen);
                auto rectOf = [&](GameObject* o) { return canvasRectOf(*o, screen); };
                auto overlap = [](const UiRect& a, const UiRect& b) {
                    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
                };
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    const UiRect a = rectOf(shown[i].second);
                    EXPECT_TRUE(a.min.x >= 0.f && a.min.y >= 0.f && a.max.x <= size.x && a.max.y <= size.y)
                        << shown[i].first << " leaves the screen";
                    for (std::size_t j = i + 1; j < shown.size(); ++j) {
                        // A group and what hangs under it are one widget.
                        if (shown[j].second->isChildOf(*shown[i].second) ||
                            shown[i].second->isChildOf(*shown[j].second))
                            continue;
                        EXPECT_FALSE(overlap(a, rectOf(shown[j].second)))
                            << shown[i].first << " overlaps " << shown[j].first;
                    }
                }
                // Clear of the banner a phone shows at the top left all run long.
                const UiRect banner = gl::bannerRect(BannerSlot{}, screen);
                const float scale = canvas.scaleFactor(screen);
                const UiRect bannerOnCanvas{banner.min / scale, banner.max / scale};
                for (auto& [name, o] : shown)
                    EXPECT_FALSE(overlap(bannerOnCanvas, rectOf(o))) << name << " is under the top-left banner";
                const UiRect countdown = rectOf(hud->findChild("Countdown"));
                for (const char* name : steady)
                    EXPECT_FALSE(overlap(countdown, rectOf(hud->findChild(name)))) << "the count-down covers " << name;
            }
        }
    }
}

TEST_F(RunScreensTest, EveryTextOnTheRunsScreensFitsItsBoxOnEveryShape) {
    auto check = [&](const std::string& screen) {
        for (const Vec2 size : {Vec2{1280.f, 720.f}, Vec2{1600.f, 720.f}, Vec2{1024.f, 768.f}}) {
            SCOPED_TRACE(screen + " at " + std::to_string(static_cast<int>(size.x)));
            EXPECT_EQ(testing::textsThatDoNotFit(scene(), size), std::vector<std::string>{});
        }
    };
    for (int mode : {0, 2, 3, 4}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        loadRun(mode);
        frames(1);
        check("the count-down");
        untilStarted();
        // The longest the numbers grow: a long run's score and distance, a big combo, a hit.
        player()->score = 9999999.f;
        player()->distance = 999.99f;
        player()->combo = 999;
        auto* popup = scene().find("GameplayCanvas")->getComponent<NearMissPopup>();
        const int most =
            static_cast<int>(Quelm_PlayerHandler::kMaxPointsFactor * Quelm_PlayerHandler::kPointsPerFactor);
        popup->show(most, 0, 999);
        popup->show(most, 1, 999);
        if (mode != 3 && mode != 4) {
            ASSERT_TRUE(hitCarAhead());
        }
        frames(3);
        check("driving");
        ASSERT_TRUE(tap("GameplayCanvas/Pause"));
        check("paused");
        ASSERT_TRUE(tap("PauseCanvas/PausedButtons/Options"));
        check("options");
        ASSERT_TRUE(tap("PauseCanvas/OptionsMenu/Back"));
        ASSERT_TRUE(tap("PauseCanvas/PausedButtons/Resume"));
        player()->OnGameOver();
        frames(60);
        ASSERT_TRUE(results().paid());
        check("the results");
    }
}

}  // namespace
}  // namespace bl
