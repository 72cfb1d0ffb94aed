#pragma once
// The confirmation of purchases: a vehicle or a level costs several good runs, an upgrade a
// few, and a stray tap should spend none of them. A buy button that asks first keeps what its
// tap really does in a ConfirmedPurchase; its tap asks GarageConfirm, whose YES does it.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/bound_action.h"

namespace bl {

class Button;
class GameObject;
class Text;

/// On a buy button: what its tap really does, and what to say about it.
class ConfirmedPurchase : public Component {
    BL_COMPONENT(ConfirmedPurchase)
public:
    std::vector<BoundAction> actions;
    std::function<std::string()> what;
    std::function<int()> price;
};

/// The pop-up: puts the asking button's actions behind YES and shows the question. Every
/// purchase that costs something is asked about first; what is free (a paint or wheel already
/// owned, a switch), or what the player cannot pay for (which shows its own not-enough-money
/// message), goes through at a tap.
class GarageConfirm : public Component {
    BL_COMPONENT(GarageConfirm)
public:
    /// The least price that is asked about.
    static constexpr int kConfirmFrom = 1;

    Ref<GameObject> popup;
    Ref<Text> question;
    Ref<Button> yes;

    // Out of line, beside the operation's registration: a scene that adds this component then
    // links the file that registers "GarageConfirm.ask".
    ~GarageConfirm() override;

    /// Asks about the purchase of the button asking (bound to every buy button that asks first).
    void ask(GameObject* asking);
};

}  // namespace bl
