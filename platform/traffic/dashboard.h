#pragma once
// The in-run dashboard: the run's numbers, refreshed every 0.04 seconds from the player's run
// handler, and the badges that light up while a combo, a fast stretch, a stretch against the
// traffic or an armed bomb is on.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Image;
class PlayerRunView;
class Text;

class CarDashboardDisplay : public Component {
    BL_COMPONENT(CarDashboardDisplay)
public:
    static constexpr double kRefreshSeconds = 0.04;

    Ref<Text> scoreText, speedText, distanceText, highSpeedText, oppositeText, timeLeftText, comboText;
    Ref<Image> bombBar;
    Ref<GameObject> comboBadge, highSpeedBadge, oppositeBadge, bombBadge;
    /// Shown only in the modes that use them.
    Ref<GameObject> timeLeftPanel, bombPanel;

    void onEnable() override;
    void onDisable() override;

    PlayerRunView* player() const { return player_.get(); }
    /// Writes the handler's numbers into the widgets now.
    void refresh();

private:
    Routine refreshLoop();

    Ref<PlayerRunView> player_;
    SubscriptionId spawned_;
    RoutineId loop_;
};

}  // namespace bl
