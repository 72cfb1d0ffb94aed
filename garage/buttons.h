#pragma once
// Buttons: the main menu's button row, hidden once the player goes further in, and the answer
// to the quit confirmation.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class Buttons : public Component {
    BL_COMPONENT(Buttons)
public:
    // Out of line, so that the operations registered beside it always link in with the class.
    ~Buttons() override;

    // The main menu's buttons.
    Ref<GameObject> Select;
    Ref<GameObject> Options;
    Ref<GameObject> Rate;
    Ref<GameObject> MoreGames;
    Ref<GameObject> quit;
    Ref<GameObject> quitpopuppanel;
    Ref<GameObject> Garage;

    /// Hides the button row.
    void press();
    /// Quits the game.
    void yes();
    /// Closes the quit confirmation.
    void no();
};

}  // namespace bl
