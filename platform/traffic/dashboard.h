#pragma once
// The in-run dashboard: the run's numbers, refreshed every 0.04 seconds from the player's run
// handler, and the badges that light up while a combo, a fast stretch, a stretch against the
// traffic or an armed bomb is on. It also keeps the lives, the bomb's speed warning and the
// flash that tells the player he hit something.

#include <array>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Image;
class PlayerRunView;
class Text;
struct PlayerRunReadout;

/// Whether the bomb is armed and the vehicle is at or below the speed that drains it.
bool bombWarning(const PlayerRunReadout& run);

class CarDashboardDisplay : public Component {
    BL_COMPONENT(CarDashboardDisplay)
public:
    static constexpr double kRefreshSeconds = 0.04;
    /// The bomb drains at or below this speed, km/h.
    static constexpr float kBombLineSpeed = 80.f;
    /// The top of the bomb gauge's speed scale, so the line sits at its middle.
    static constexpr float kBombScaleTop = 160.f;
    /// The top of the speedometer's bar, km/h.
    static constexpr float kSpeedBarTop = 220.f;
    static constexpr float kCrashFlashSeconds = 1.2f;
    static constexpr int kLives = 3;

    Ref<Text> scoreText, speedText, distanceText, highSpeedText, oppositeText, timeLeftText, comboText;
    Ref<Image> bombBar;
    Ref<GameObject> comboBadge, highSpeedBadge, oppositeBadge, bombBadge;
    /// Shown only in the modes that use them.
    Ref<GameObject> timeLeftPanel, bombPanel;

    // Optional pieces; a dashboard without them shows the numbers only.
    /// Fills with the speed up to kSpeedBarTop.
    Ref<Image> speedBar;
    /// Fills with the speed up to kBombScaleTop, across the line at kBombLineSpeed.
    Ref<Image> bombSpeedBar;
    /// Shown (blinking) while bombWarning holds.
    Ref<GameObject> bombWarningSign;
    /// The lit part of each life; lost lives show their outline only.
    std::array<Ref<GameObject>, kLives> lifeIcons;
    /// The lives where hits end the run, the plain hit count where they never do.
    Ref<GameObject> livesPanel, hitsPanel;
    /// A flash over the screen at each traffic hit, and a sign with what the hit cost.
    Ref<Image> crashFlash;
    Ref<GameObject> crashSign;
    Ref<Text> crashDetail;

    void onEnable() override;
    void onDisable() override;

    PlayerRunView* player() const { return player_.get(); }
    /// Writes the handler's numbers into the widgets now.
    void refresh();
    /// Seconds left of the crash flash (0 when none is showing).
    float crashFlashLeft() const { return flashLeft_; }

protected:
    void update() override;

private:
    Routine refreshLoop();
    void startCrashFlash(const PlayerRunReadout& r, bool bomb);

    Ref<PlayerRunView> player_;
    SubscriptionId spawned_;
    RoutineId loop_;
    // What the texts show, so a refresh formats only what changed.
    std::array<std::int64_t, 7> shown_{};
    std::array<bool, 7> shownOnce_{};
    int lastMoney_ = 0;
    float flashLeft_ = 0.f;
    float warningClock_ = 0.f;
};

}  // namespace bl
