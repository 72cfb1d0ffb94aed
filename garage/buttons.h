#pragma once
// Buttons: the main menu's button row, hidden once the player goes further in, and the answer
// to the quit confirmation. The row comes back by itself once no page is open any more, however
// the last one was closed: a page reached by a way that does not reload the garage (the credits
// from the header, say) must never leave the player on a screen with no way on.

#include <vector>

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
    /// The way to a friend's code and the day's best.
    Ref<GameObject> Challenges;
    /// Today's challenge, played at one tap.
    Ref<GameObject> Daily;
    /// The pages that cover the row: while one of them is open, a hidden row stays hidden.
    std::vector<Ref<GameObject>> pages;

    /// Hides the button row.
    void press();
    /// Quits the game.
    void yes();
    /// Closes the quit confirmation.
    void no();
    /// Whether the row is hidden by `press` and waiting for the last page to close.
    bool rowHidden() const { return hidden_; }

protected:
    void update() override;

private:
    bool hidden_ = false;
};

}  // namespace bl
