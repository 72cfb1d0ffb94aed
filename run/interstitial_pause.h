#pragma once
// A phone stops the game while a full-screen advert covers it. This holds the run's clock and
// sound for as long as an interstitial is up, and lets them go when it closes, unless the
// player's own pause (or the end of the run) stopped the run meanwhile: that one stays until
// the player resumes.

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace bl {

class InterstitialPause : public Component {
    BL_COMPONENT(InterstitialPause)
public:
    /// Whether the run is held for an advert now.
    bool holding() const { return holding_; }

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override { follow(); }
    void update() override { follow(); }

private:
    void follow();
    void hold();
    void release();

    SubscriptionId paused_, resumed_;
    bool holding_ = false;
    // The run's own pause came while the advert held it: the pause menu owns the clock now.
    bool pausedBeneath_ = false;
    float heldScale_ = 1.f;
};

}  // namespace bl
