// Whole runs, spawn to results, in every mode, with the random traffic on; then back to the
// garage from the pause menu. And the run that must end only once.

#include <cmath>
#include <vector>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/results_panel.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "tests/run/run_test_support.h"

namespace bl {
namespace {

using testing::Listen;
using testing::RunTest;

// Balance stored before a run. Being non-zero, it shows that earnings are added to it and don't
// replace it.
constexpr int kStartingMoney = 1000;

class WholeRunTest : public RunTest {
protected:
    /// Drives at kmh, parking a car in the way every few seconds in the modes where hits end
    /// the run, until the run is over (or the frame limit).
    void playUntilOver(float kmh, int limit, bool forceHits) {
        Ref<GameObject> parked;
        for (int frame = 0; frame < limit && !player()->isGameOver(); ++frame) {
            drive(kmh, 1);
            if (!forceHits) continue;
            if (frame % 150 == 149) {
                const Vec3 at = player()->transform().position();
                parked = Ref<GameObject>(&park({at.x, 0.f, at.z + 25.f}));
            } else if (frame % 150 == 89) {
                // Where a hit puts nothing back (the fifth choice), the vehicle would stay
                // pressed against the car, its wheels spinning: the car is taken away.
                if (GameObject* car = parked.get()) scene().destroy(*car);
            }
        }
    }
    int milestoneMoney() {
        int sum = 0;
        for (int i = 0; i < static_cast<int>(Quelm_GamePlayHandler::kMilestones.size()); ++i)
            if (gamePlay()->milestonePaid(i))
                sum += Quelm_GamePlayHandler::kMilestones[static_cast<std::size_t>(i)].bonus;
        return sum;
    }
    /// After the end: the results, the stored values, and the garage button of the pause menu.
    /// The garage must receive exactly what the results say it will.
    void checkEndAndLeave(int mode, int deaths, RunEnd why) {
        Quelm_PlayerHandler& p = *player();
        const int score = static_cast<int>(std::floor(p.score));
        frames(49);  // a real second after the end the pause menu and the results come up
        auto* results = scene().findObjectOfType<ResultsPanel>();
        ASSERT_NE(results, nullptr);
        EXPECT_FALSE(results->paid());
        frames(2);
        EXPECT_EQ(engine.time().timeScale, 0.f);
        EXPECT_TRUE(results->paid());
        EXPECT_TRUE(results->panel->activeSelf());
        EXPECT_EQ(results->scoreText->text, std::to_string(score));
        EXPECT_EQ(results->moneyPaid(), runMoney(p.readout(), RunSettings::instance()));
        EXPECT_EQ(deaths, 1);

        const auto key = keys::bestScore(mode);
        ASSERT_TRUE(key);
        EXPECT_EQ(stored(*key), score);
        EXPECT_EQ(stored(keys::totalPlayedCount), 1);
        const int money = p.money;
        EXPECT_EQ(stored(keys::money), money);
        const int currency = kStartingMoney + milestoneMoney() + results->moneyPaid();
        EXPECT_EQ(stored(keys::currency), currency);
        EXPECT_EQ(results->reasonText->text, endReasonText(why));
        EXPECT_FALSE(results->reasonText->text.empty());
        EXPECT_EQ(results->distanceBonusText->text, "+" + std::to_string(milestoneMoney()));
        EXPECT_EQ(results->hitMoneyText->text, "+" + std::to_string(money));
        const int promised = results->moneyPaid() + milestoneMoney() + money;
        EXPECT_EQ(results->totalText->text, "+" + std::to_string(promised));
        ASSERT_GT(score, 0);
        EXPECT_TRUE(results->newBestBadge->activeSelf()) << "nothing was stored for the mode before";
        EXPECT_EQ(results->bestText->text, std::to_string(score));

        ASSERT_TRUE(tap("PauseCanvas/PausedButtons/MainMenu"));
        frames(1);
        EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
        EXPECT_EQ(stored(keys::currency), kStartingMoney + promised);
        EXPECT_EQ(stored(keys::currency), currency + money);
        EXPECT_EQ(stored(keys::money), 0);
        EXPECT_EQ(stored(keys::totalPlayedCount), 1);
    }
};

TEST_F(WholeRunTest, OneWayAndTwoWayEndAtTheThirdHit) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Both passes use the same store, so the values the first one left must be reset. The best
        // score has a key per mode and needs no reset.
        store->setInt(keys::currency, kStartingMoney);
        store->setInt(keys::totalPlayedCount, 0);
        store->setInt(keys::money, 0);
        int deaths = 0;
        // Declared inside the loop, so each pass has its own listener and counter.
        Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++deaths; });
        loadRun(mode, true);
        untilStarted();
        playUntilOver(110.f, 60 * 50, true);
        ASSERT_TRUE(player()->isGameOver());
        // Three hits at 5 each. The hit that ends the run pays too but isn't added to crashes,
        // which stays at 2.
        EXPECT_EQ(player()->money, 15);
        EXPECT_EQ(player()->crashes, 2);
        EXPECT_GT(player()->distance, 0.1f);
        if (mode == 0) {
            EXPECT_EQ(player()->opposideDirectionTotal, 0.f);
        }
        checkEndAndLeave(mode, deaths, RunEnd::Crashed);
    }
}

TEST_F(WholeRunTest, TimeAttackEndsWhenTheClockRunsOut) {
    store->setInt(keys::currency, kStartingMoney);
    int deaths = 0;
    Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++deaths; });
    // No traffic: three hits would end it first (the one-way run shows that rule).
    loadRun(2);
    untilStarted();
    // 7200 frames are 144 s of game time, a ceiling in case the clock never runs out.
    playUntilOver(120.f, 60 * 120, false);
    ASSERT_TRUE(player()->isGameOver());
    EXPECT_EQ(player()->timeLeft, 0.f);
    EXPECT_GT(player()->distance, 3.f);
    // These three add up to 90, which is all the milestone money expected even though the run goes
    // past 3 km.
    EXPECT_EQ(milestoneMoney(), 20 + 30 + 40) << "0.5, 1 and 2 km";
    checkEndAndLeave(2, deaths, RunEnd::TimeUp);
}

TEST_F(WholeRunTest, BombArmsDrainsAndExplodes) {
    store->setInt(keys::currency, kStartingMoney);
    int deaths = 0;
    Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++deaths; });
    loadRun(3, true);
    untilStarted();
    // 900 frames, or 18 s, at a speed that arms the bomb. The slower 60 km/h afterwards is what
    // drains it.
    drive(110.f, 60 * 15);
    ASSERT_TRUE(player()->bombTriggered);
    ASSERT_FALSE(player()->isGameOver());
    playUntilOver(60.f, 60 * 15, false);
    ASSERT_TRUE(player()->isGameOver());
    EXPECT_EQ(player()->bombHealth, 0.f);
    EXPECT_NE(scene().find("Explosion(Clone)"), nullptr);
    checkEndAndLeave(3, deaths, RunEnd::BombExploded);
}

TEST_F(WholeRunTest, TheFifthChoiceNeverEndsAndLeavingItShowsItsSummaryBeforeTheGarage) {
    store->setInt(keys::currency, kStartingMoney);
    int deaths = 0;
    Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++deaths; });
    loadRun(4, true);
    untilStarted();
    playUntilOver(110.f, 60 * 30, true);
    EXPECT_FALSE(player()->isGameOver());
    EXPECT_GE(player()->crashes, 4);
    EXPECT_EQ(player()->money, 5 * player()->crashes) << "every hit counts";
    const int money = player()->money;
    const int bonus = milestoneMoney();
    EXPECT_EQ(stored(keys::money), money);
    ASSERT_TRUE(tap("GameplayCanvas/Pause"));
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/MainMenu"));
    frames(60);  // the summary comes a real second after the ride ends
    EXPECT_EQ(engine.activeSceneIndex(), kDayScene) << "the summary first";
    EXPECT_EQ(deaths, 1);
    const auto* results = scene().findObjectOfType<ResultsPanel>();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->panel->activeInHierarchy());
    EXPECT_EQ(results->reasonText->text, "FREE RIDE OVER");
    const int paid = results->moneyPaid();
    EXPECT_EQ(paid, runMoney(player()->readout(), RunSettings::instance())) << "paid as any run";
    EXPECT_EQ(stored(keys::totalPlayedCount), 1) << "a ride that showed its summary is a run played";
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/MainMenu"));
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(stored(keys::currency), kStartingMoney + bonus + money + paid);
    EXPECT_EQ(stored(keys::money), 0);
}

TEST_F(WholeRunTest, AHitAfterTheClockRanOutEndsNothingAgain) {
    int deaths = 0;
    Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++deaths; });
    loadRun(2);
    untilStarted();
    Quelm_PlayerHandler& p = *player();
    // Two hits early on: one life left.
    for (int hit = 0; hit < 2; ++hit) {
        const Vec3 at = p.transform().position();
        Ref<GameObject> car(&park({at.x, 0.f, at.z + 20.f}));
        // Hit money is 0 before the first hit and 5 before the second, so a change from 5 * hit
        // means contact. At 50 km/h the 20 m take about 1.5 s; the cap is 6 s.
        for (int i = 0; i < 300 && p.money == 5 * hit; ++i) drive(50.f, 1);
        // Removed so that the same car can't be struck twice. The 3 s of driving that follow keep
        // the two hits apart.
        scene().destroy(*car.get());
        drive(50.f, 150);
    }
    ASSERT_EQ(p.trafficHitCount(), 2);
    while (!p.isGameOver()) drive(50.f, 1);
    ASSERT_EQ(deaths, 1);
    // The wreck rolls on into a car within the second before the pause.
    const Vec3 at = p.transform().position();
    park({at.x, 0.f, at.z + 9.f});
    // 0.6 s at 50 km/h covers about 8.3 m of the 9 m between the two positions, enough for the
    // bodies to meet before the one-second pause.
    for (int i = 0; i < 30; ++i) drive(50.f, 1);
    EXPECT_EQ(p.money, 10) << "no hit after the end";
    EXPECT_EQ(stored(keys::money), 10);
    // Takes the time since the end to 1.4 s, past the point where the results come up.
    frames(40);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(stored(keys::totalPlayedCount), 1) << "the run is counted once";
}

TEST_F(WholeRunTest, OnGameOverTwiceEndsTheRunOnce) {
    int deaths = 0;
    Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++deaths; });
    loadRun(0);
    untilStarted();
    // Drops the adverts recorded while the run loaded, so the two counted below come from the
    // ending alone.
    ads->clear();
    player()->OnGameOver();
    player()->OnGameOver();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(adverts().size(), 2u);
    // 1.2 s, long enough for the delayed part of the ending to happen, and to happen twice if the
    // second call had started it again.
    frames(60);
    EXPECT_EQ(stored(keys::totalPlayedCount), 1);
}

}  // namespace
}  // namespace bl
