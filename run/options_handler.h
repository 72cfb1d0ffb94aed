#pragma once
// The run's pause menu: shows its panels and stops time when the run pauses (and at
// the end of a run), hides them and lets time go when it resumes, and forwards its buttons.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

/// Moves the traffic-hit money a run left in the store into the garage's money, once: it is
/// zeroed as it is credited, so a second press, a restart or the next run's start never pays it
/// again, and the next run's first hit, which writes the run's own sum over it, never loses it.
void creditRunHitMoney();

class Quelm_OptionsHandler : public Component {
    BL_COMPONENT(Quelm_OptionsHandler)
public:
    Ref<GameObject> pausedMenu;
    Ref<GameObject> pausedButtons;
    Ref<GameObject> optionsMenu;
    /// The options panel used when the template's post-processing effects are on.
    Ref<GameObject> optionsMenu_PP;
    /// The resume button of pausedButtons, hidden once the run is over: there is nothing to
    /// resume, and the end-of-run menu must stay.
    Ref<GameObject> resumeButton;
    /// The menu's "PAUSED" title, dropped once the run is over: the results beside the menu
    /// say the run is over and why.
    Ref<GameObject> pausedTitle;
    /// How far pausedButtons move up once the run is over, into the room the title and resume
    /// leave, so the buttons that remain sit in the middle of the menu.
    float runOverRaise = 0.f;

    void ResumeGame();
    /// Plays the run again, crediting the run's traffic-hit money first.
    void RestartGame();
    /// Back to the garage, crediting the run's traffic-hit money.
    void MainMenu();
    void OptionsMenu(bool open);
    /// Top, third person, first person, top again.
    void ChangeCamera();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void paused();
    void resumed();

    SubscriptionId paused_, resumed_;
    /// Where pausedButtons sit while the run is on.
    Vec2 buttonsAt_{0.f};
    bool buttonsPlaced_ = false;
};

}  // namespace bl
