/*
 * Decides whether a tap on a buy button acts at once or waits for YES. The button's
 * ConfirmedPurchase supplies price, wording and actions; ask either invokes those actions directly
 * or loads them into the YES button and opens the pop-up.
 */
#include "garage/purchase_confirm.h"

#include "core/keys.h"
#include "garage/money_text.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/store/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace bl {

BL_OPERATION_ARG(GarageConfirm, ask, Ref<GameObject>);

GarageConfirm::~GarageConfirm() = default;

void GarageConfirm::ask(GameObject* asking) {
    ConfirmedPurchase* p = asking ? asking->getComponent<ConfirmedPurchase>() : nullptr;
    if (!p) return;
    const int price = p->price ? p->price() : 0;
    const SaveStore* store = SaveStore::active();
    const int money = store ? store->getInt(keys::currency, 0) : 0;
    // With 2,000 in hand, a price of 3,000 goes straight through to the purchase's own refusal,
    // while 1,500 is asked about.
    if (price < kConfirmFrom || money < price) {
        for (const BoundAction& a : p->actions) a.invoke(scene());
        return;
    }
    GameObject* box = popup.get();
    Button* accept = yes.get();
    // Nothing is bought when the pop-up or its YES button is absent.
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

}  // namespace bl
