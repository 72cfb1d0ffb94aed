#pragma once
// The lap race's pause button and its way back: pausing stops time (and with it the clock,
// the routines and the physics), resuming starts it again, and the return button leaves for
// the start-up scene, which opens the garage.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class LapPause : public Component {
    BL_COMPONENT(LapPause)
public:
    Ref<GameObject> pause;         // the pause panel
    Ref<GameObject> loadingpanel;  // shown while the start-up scene loads
    bool gamepaused = false;

    void awake() override;

    /// The pause button: pauses, or resumes when paused.
    void pauseMenu();
    void unpause();
    /// Back to the start-up scene (and from there the garage), at time scale 1.
    void Mainhere();
};

}  // namespace bl
