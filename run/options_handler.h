#pragma once
// The run's pause menu: shows its panels and stops time when the run pauses (and at
// the end of a run), hides them and lets time go when it resumes, and forwards its buttons.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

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
};

}  // namespace bl
