#pragma once
// The end-of-run panel: one second of real time after the run ends it shows the run's totals
// and what they earned, and pays that money once.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class PlayerRunView;
class Text;
struct PlayerRunReadout;
struct RunSettings;

/// The money a run's totals earn: whole kilometres, near misses and seconds each times their
/// multiplier, every product rounded down.
int runMoney(const PlayerRunReadout& run, const RunSettings& settings);

class ResultsPanel : public Component {
    BL_COMPONENT(ResultsPanel)
public:
    static constexpr double kDelaySeconds = 1.0;

    /// The panel shown at the end (hidden until then).
    Ref<GameObject> panel;
    Ref<Text> scoreText, distanceText, nearMissText, highSpeedText, oppositeText, moneyText;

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
