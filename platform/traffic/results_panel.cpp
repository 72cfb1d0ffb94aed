/*
 * Turns a finished run's readouts into money and text for the end panel. The death event starts a
 * coroutine that waits, then hands the player to showResults, which reads the player and the game
 * mode once, prices them through runEarnings and fills the labels that are set. Only the totals'
 * money goes into the save store here; bonus and hit money are just shown. The free functions do
 * the arithmetic and touch no scene state.
 */
#include "platform/traffic/results_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/traffic/run_views.h"
#include "platform/ui/graphic.h"

namespace bl {
namespace {
// The key the results pay into; the game's key catalogue spells it the same.
constexpr std::string_view kCurrencyKey = "Currency";

// Floors after multiplying, so fractions still earn: 2.5 times 10 gives 25, not 20. NaN or
// infinity counts as 0 and cannot spoil the sum.
long long floorTimes(float value, int multiplier) {
    double v = std::floor(static_cast<double>(value) * multiplier);
    return std::isfinite(v) ? static_cast<long long>(v) : 0;
}
void write(const Ref<Text>& t, std::string value) {
    if (Text* text = t.get()) text->text = std::move(value);
}
int clampedInt(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, std::numeric_limits<int>::max())); }
std::string plus(int money) { return "+" + formatInteger(money); }
}  // namespace

// With multipliers 100, 10 and 3, a distance of 2.5, 4 near misses and 12.5 of high speed give 250
// + 40 + 37 = 327.
int runMoney(const PlayerRunReadout& run, const RunSettings& s) {
    long long total = floorTimes(run.distance, s.distanceMultiplier) +
                      static_cast<long long>(run.nearMisses) * s.nearMissMultiplier +
                      floorTimes(run.highSpeedTotal, s.highSpeedMultiplier) +
                      floorTimes(run.opposideDirectionTotal, s.oppositeDirectionMultiplier);
    // A run never costs money, and a stored integer is 32 bits.
    return clampedInt(total);
}

RunEarnings runEarnings(const PlayerRunReadout& run, const GamePlayReadout& gamePlay, const RunSettings& settings) {
    RunEarnings e;
    e.totals = runMoney(run, settings);
    e.distanceBonus = std::max(0, gamePlay.distanceBonus);
    e.hitMoney = std::max(0, run.money);
    // Widened before adding, because three ints near the 32-bit limit would overflow.
    e.total = clampedInt(static_cast<long long>(e.totals) + e.distanceBonus + e.hitMoney);
    return e;
}

// Equalling the best is not beating it: 1500.9 against 1500 compares 1500 with 1500 and gives
// false.
bool isNewBest(const PlayerRunReadout& run, const GamePlayReadout& gamePlay) {
    if (!gamePlay.keepsBest || !std::isfinite(run.score)) return false;
    // Compared as the best is stored: the whole points, fraction dropped.
    return std::floor(static_cast<double>(run.score)) > static_cast<double>(gamePlay.previousBest);
}

std::string_view endReasonText(RunEnd reason) {
    switch (reason) {
        case RunEnd::Crashed: return "OUT OF LIVES: THIRD CRASH";
        case RunEnd::TimeUp: return "TIME UP";
        case RunEnd::BombExploded: return "THE BOMB EXPLODED";
        case RunEnd::RideLeft: return "FREE RIDE OVER";
        case RunEnd::None: break;
    }
    return {};
}

void ResultsPanel::awake() {
    if (GameObject* p = panel.get()) p->setActive(false);
}

void ResultsPanel::onEnable() {
    died_ = PlayerRunView::OnPlayerDied.subscribe(*this, [this](PlayerRunView& player) {
        // The coroutine holds a Ref, not the event's reference, because the player may be gone
        // when the wait ends.
        if (gameObject().activeInHierarchy()) startRoutine(showAfterDelay(Ref<PlayerRunView>(&player)));
    });
}

void ResultsPanel::onDisable() { PlayerRunView::OnPlayerDied.unsubscribe(died_); }

Routine ResultsPanel::showAfterDelay(Ref<PlayerRunView> player) {
    // Real time: the pause menu stops the clock as the run ends.
    co_await waitRealSeconds(kDelaySeconds);
    if (PlayerRunView* p = player.get()) showResults(*p);
}

void ResultsPanel::showResults(const PlayerRunView& player) {
    const PlayerRunReadout r = player.readout();
    GamePlayReadout g;
    // Without a GamePlayView in the scene, g keeps its default values.
    if (const auto* run = scene().findObjectOfType<GamePlayView>()) g = run->readout();
    const RunEarnings earned = runEarnings(r, g, RunSettings::instance());
    const int money = earned.totals;
    write(scoreText, formatInteger(static_cast<std::int64_t>(std::floor(r.score))));
    write(distanceText, formatFixed(r.distance, 2));
    write(nearMissText, formatInteger(r.nearMisses));
    write(highSpeedText, formatFixed(r.highSpeedTotal, 1));
    write(oppositeText, formatFixed(r.opposideDirectionTotal, 1));
    write(moneyText, plus(money));
    write(reasonText, std::string(endReasonText(r.endReason)));
    write(distanceBonusText, plus(earned.distanceBonus));
    write(hitMoneyText, plus(earned.hitMoney));
    write(totalText, plus(earned.total));
    const bool best = isNewBest(r, g);
    if (g.keepsBest) {
        const double whole = std::clamp(std::floor(static_cast<double>(r.score)), 0.0, 2147483647.0);
        write(bestText, formatInteger(best ? static_cast<std::int64_t>(whole) : g.previousBest));
    }
    if (GameObject* b = newBestBadge.get()) b->setActive(best);
    if (GameObject* p = panel.get()) p->setActive(true);
    // Checked after the labels are written, so a second call refreshes the panel but pays nothing.
    if (paid_) return;
    paid_ = true;
    moneyPaid_ = money;
    if (SaveStore* store = SaveStore::active()) {
        // Summed in 64 bits and capped: 2147483600 plus 100 is stored as 2147483647 instead of
        // wrapping negative.
        long long sum = static_cast<long long>(store->getInt(kCurrencyKey)) + money;
        store->setInt(kCurrencyKey,
                      static_cast<std::int32_t>(std::min<long long>(sum, std::numeric_limits<std::int32_t>::max())));
    } else {
        log::warning("No save store: the run's money is not kept");
    }
}

}  // namespace bl
