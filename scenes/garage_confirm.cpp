// The confirmation of purchases: a vehicle or a level costs several good runs, an upgrade a
// few, and a stray tap should spend none of them.

#include <vector>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "platform/ui/bound_action.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

/// Every purchase that costs something is asked about first, as a vehicle or a level is; what
/// is free (a paint or wheel already owned, a switch) goes through at a tap.
constexpr int kConfirmFrom = 1;

/// On a buy button: what its tap really does, and what to say about it.
class ConfirmedPurchase : public Component {
    BL_COMPONENT(ConfirmedPurchase)
public:
    std::vector<BoundAction> actions;
    std::function<std::string()> what;
    std::function<int()> price;
};

/// The pop-up: puts the asking button's actions behind YES and shows the question.
class GarageConfirm : public Component {
    BL_COMPONENT(GarageConfirm)
public:
    Ref<GameObject> popup;
    Ref<Text> question;
    Ref<Button> yes;

    void ask(GameObject* asking) {
        ConfirmedPurchase* p = asking ? asking->getComponent<ConfirmedPurchase>() : nullptr;
        if (!p) return;
        const int price = p->price ? p->price() : 0;
        const SaveStore* store = SaveStore::active();
        const int money = store ? store->getInt(keys::currency, 0) : 0;
        if (price < kConfirmFrom || money < price) {
            for (const BoundAction& a : p->actions) a.invoke(scene());
            return;
        }
        GameObject* box = popup.get();
        Button* accept = yes.get();
        if (!box || !accept) return;
        if (Text* q = question.get())
            q->text = "Buy " + (p->what ? p->what() : std::string("it")) + "\nfor " + moneyText(price) + "?";
        // Closed first: what the purchase shows (its "bought" message) goes over the screen
        // beneath, not under a pop-up that is going away.
        accept->onClick.clear();
        accept->onClick.emplace_back("Quelm_MainMenuHandler.EnableMenuhere", Ref<GameObject>(box));
        accept->onClick.insert(accept->onClick.end(), p->actions.begin(), p->actions.end());
        box->setActive(true);
    }
};
BL_OPERATION_ARG(GarageConfirm, ask, Ref<GameObject>);

}  // namespace

GameObject& buildConfirm(GameObject& popups) {
    // The backdrop covers the whole screen, so nothing beneath takes a tap while it asks.
    GameObject& p = ui::panel(popups, "ConfirmPurchase", ui::fill(), rgba(0.f, 0.f, 0.f, 0.55f));
    GameObject& box = ui::panel(p, "Box", ui::centered({0.f, 0.f}, {560.f, 280.f}), palette::popup);
    Text& question = ui::text(box, "Question", at(Anchor::Top, {0.f, -30.f}, {500.f, 110.f}), "", 32);
    Button& yes = menuButton(box, "ConfirmYes", at(Anchor::Bottom, {-120.f, 30.f}, {200.f, 80.f}),
                             "Quelm_MainMenuHandler.EnableMenuhere", objectArg(p), "BUY");
    menuButton(box, "ConfirmNo", at(Anchor::Bottom, {120.f, 30.f}, {200.f, 80.f}),
               "Quelm_MainMenuHandler.EnableMenuhere", objectArg(p), "NO", palette::quiet);
    p.addComponentWith<GarageConfirm>([&](GarageConfirm& c) {
        c.popup = &p;
        c.question = &question;
        c.yes = &yes;
    });
    p.setActive(false);
    return p;
}

void askFirst(Button& buy, GameObject& confirm, std::function<std::string()> what, std::function<int()> price) {
    GameObject& o = buy.gameObject();
    o.addComponentWith<ConfirmedPurchase>([&](ConfirmedPurchase& p) {
        p.actions = std::move(buy.onClick);
        p.what = std::move(what);
        p.price = std::move(price);
    });
    buy.onClick.clear();
    buy.onClick.emplace_back("GarageConfirm.ask", confirm, Ref<GameObject>(&o));
}

}  // namespace bl::scenes::garage
