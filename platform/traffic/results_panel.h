#pragma once
// The end-of-run panel: one second of real time after the run ends it shows why the run ended,
// the run's totals, every piece of money the run brings to the garage and whether the score
// is a new best, and pays the totals' money once.

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class PlayerRunView;
class Text;
struct GamePlayReadout;
struct PlayerRunReadout;
struct RunSettings;
enum class RunEnd;

/// The money a run's totals earn: whole kilometres, near misses and seconds each times their
/// multiplier, every product rounded down.
int runMoney(const PlayerRunReadout& run, const RunSettings& settings);

/// Everything a run brings to the garage: the totals' money (paid by the results), the distance
/// bonuses (paid as they were crossed) and the traffic-hit money (paid when the player leaves
/// the run from its menu).
struct RunEarnings {
    int totals = 0;
    int distanceBonus = 0;
    int hitMoney = 0;
    int total = 0;
};
RunEarnings runEarnings(const PlayerRunReadout& run, const GamePlayReadout& gamePlay, const RunSettings& settings);

/// Whether the run's whole score beats the mode's best as it stood when the run began.
bool isNewBest(const PlayerRunReadout& run, const GamePlayReadout& gamePlay);

/// The results' line on why the run ended; empty when it was ended from outside.
std::string_view endReasonText(RunEnd reason);

class ResultsPanel : public Component {
    BL_COMPONENT(ResultsPanel)
public:
    static constexpr double kDelaySeconds = 1.0;

    /// The panel shown at the end (hidden until then).
    Ref<GameObject> panel;
    Ref<Text> scoreText, distanceText, nearMissText, highSpeedText, oppositeText, moneyText;
    // Optional: why the run ended, the rest of the money and the best.
    Ref<Text> reasonText, distanceBonusText, hitMoneyText, totalText, bestText;
    /// Shown only when the score is a new best.
    Ref<GameObject> newBestBadge;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    bool paid() const { return paid_; }
    int moneyPaid() const { return moneyPaid_; }
    /// Shows the totals of the run and pays their money (only the first time).
    void showResults(const PlayerRunView& player);

private:
    Routine showAfterDelay(Ref<PlayerRunView> player);

    SubscriptionId died_;
    bool paid_ = false;
    int moneyPaid_ = 0;
};

}  // namespace bl
