// The confirmation of purchases: a vehicle or a level costs several good runs, an upgrade a
// few, and a stray tap should spend none of them.

#include "garage/purchase_confirm.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {

using ui::Anchor;
using ui::at;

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
