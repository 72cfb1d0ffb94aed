#pragma once
// The race car selection of a circuit-race scene. The scene is authored with one race set-up
// per player vehicle (each an object holding a race manager configured for that vehicle);
// MyGameManager switches on the set-up of the vehicle chosen in the garage as soon as it is
// created, so exactly one race manager runs, and offers the button back to the first scene.
// Mydisplaymanager switches on the chosen vehicle's camera object at its first frame.

#include <array>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class MyGameManager : public Component {
    BL_COMPONENT(MyGameManager)
public:
    /// The race set-ups of vehicle index 0 to 6.
    Ref<GameObject> RaceManager1;
    Ref<GameObject> RaceManager2;
    Ref<GameObject> RaceManager3;
    Ref<GameObject> RaceManager4;
    Ref<GameObject> RaceManager5;
    Ref<GameObject> RaceManager6;
    Ref<GameObject> RaceManager7;
    /// The selected vehicle index as last read from the store.
    std::int32_t value = 0;

    /// Shows the set-up of the stored vehicle and hides the other six; an index outside 0 to 6
    /// leaves all seven as authored.
    void RaceManagerSwitch();
    /// Button: back to the first scene.
    void MainMenu();

protected:
    void awake() override;
};

class Mydisplaymanager : public Component {
    BL_COMPONENT(Mydisplaymanager)
public:
    /// A camera object per vehicle index 0 to 6.
    std::array<Ref<GameObject>, 7> minicams;

protected:
    void start() override;
};

}  // namespace bl
