#include "garage/shop_fitting.h"

#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "garage/money_text.h"
#include "garage/paint_colors.h"
#include "garage/shop_item_buttons.h"
#include "garage/showroom.h"
#include "paint/paint_slots.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

BL_OPERATION_ARG(GarageShopFitting, tryOn, Ref<GameObject>);
BL_OPERATION(GarageShopFitting, buyTried);
BL_OPERATION_ARG(GarageShopFitting, fitWheel, Ref<GameObject>);

GarageShopFitting::~GarageShopFitting() = default;

void GarageShopFitting::tryOn(GameObject* swatch) {
    PaintItemButton* p = swatch ? swatch->getComponent<PaintItemButton>() : nullptr;
    if (!p) return;
    if (p->unlocked) {
        takeOff();
        if (p->press() == Purchase::Owned) wearBodyPaint();
        return;
    }
    const std::optional<Color> c = paintColor(p->colorName);
    if (!c || !paintOn(toRgba(*c))) return;
    trying_ = p;
    if (Text* t = buyLabel.get()) t->text = "BUY FOR " + moneyText(p->price);
    if (Button* b = buy.get()) b->gameObject().setActive(true);
}

void GarageShopFitting::buyTried() {
    PaintItemButton* p = trying_.get();
    if (!p) return;
    const Purchase bought = p->press();
    if (bought == Purchase::ShortOfMoney) {
        // Paint that cannot be paid for: say so, rather than a tap that does nothing.
        if (GameObject* f = failurePanel.get()) f->setActive(true);
        return;
    }
    if (bought == Purchase::Unavailable) return;
    trying_ = {};
    hideBuy();
    if (Quelm_ModHandler* s = shop.get())
        if (const std::optional<Color> c = paintColor(p->colorName)) s->ChangeChassisColorhere(*c);
    wearBodyPaint();
}

void GarageShopFitting::fitWheel(GameObject* item) {
    WheelItemButton* w = item ? item->getComponent<WheelItemButton>() : nullptr;
    if (!w) return;
    const Purchase bought = w->press();
    if (bought == Purchase::Bought)
        if (Quelm_ModHandler* s = shop.get()) s->ChangeWheels(w->wheelIndex);
    // A wheel put on (bought now or before) is shown from the side, where it can be seen.
    if (bought == Purchase::Bought || bought == Purchase::Owned) GarageTurntable::presentSideIn(scene());
}

int GarageShopFitting::triedPrice() const {
    const PaintItemButton* p = trying_.get();
    return p && !p->unlocked ? p->price : 0;
}

std::string GarageShopFitting::triedName() const {
    const PaintItemButton* p = trying_.get();
    const PaintRow* row = p ? paintRow(p->colorName) : nullptr;
    return row ? std::string(row->name) + " paint" : std::string("this paint");
}

void GarageShopFitting::start() {
    // The shop opens on the paint tab: it is lit from the start, as after a press.
    if (Quelm_ModHandler* s = shop.get())
        if (Button* tab = s->bodyPaintButton.get()) s->CheckButtonsforColors(&tab->gameObject());
}

void GarageShopFitting::update() {
    const GameObject* page = paintPage.get();
    if (trying_ && !(page && page->activeInHierarchy())) takeOff();
    wearScheme();
}

Quelm_ModApplier* GarageShopFitting::applier() const {
    Quelm_ModHandler* s = shop.get();
    return s ? s->currentApplier.get() : nullptr;
}

bool GarageShopFitting::paintOn(Rgba colour) const {
    Quelm_ModApplier* a = applier();
    const MaterialRef paint = a ? a->bodyPaint() : MaterialRef();
    if (!paint) return false;
    paint->setColor(colour);
    return true;
}

void GarageShopFitting::takeOff() {
    if (!trying_) return;
    trying_ = {};
    hideBuy();
    if (const Quelm_ModApplier* a = applier()) paintOn(toRgba(a->bodyColor));
}

void GarageShopFitting::hideBuy() {
    if (Button* b = buy.get()) b->gameObject().setActive(false);
}

/// A paint chosen in the shop is what the vehicle wears from now on, here and on the road:
/// its slot goes back to scheme 0, the body paint (the bomb bus follows the first bus, as
/// the run's paint buttons have it).
void GarageShopFitting::wearBodyPaint() const {
    const VehicleController* car = shownCar();
    if (!car) return;
    const paint::Slot slot = paint::spawnedSlot(car->gameObject().name());
    paint::storeScheme(slot, 0);
    if (slot == paint::Slot::X) paint::storeScheme(paint::Slot::Bomb, 0);
}

/// The turntable shows the scheme chosen for the vehicle (on the run's results, in the bus
/// showroom), as the road will; a paint being tried on shows whatever the scheme. Looked
/// at every frame, changed only when the vehicle or its scheme does.
void GarageShopFitting::wearScheme() {
    VehicleController* car = shownCar();
    if (!car) return;
    GameObject& vehicle = car->gameObject();
    const paint::Slot slot = paint::spawnedSlot(vehicle.name());
    const int scheme = trying_ ? 0 : paint::checkedScheme(slot, paint::storedScheme(slot));
    if (&vehicle == woreOn_.get() && scheme == woreScheme_) return;
    woreOn_ = Ref<GameObject>(&vehicle);
    woreScheme_ = scheme;
    const auto variant = static_cast<std::size_t>(paint::indexOf(slot));
    static const std::vector<MaterialRef> kNone;
    const MaterialRef chosen = paint::schemeOf(variant < schemes.size() ? schemes[variant] : kNone, scheme,
                                               paint::ownBodyPaint(vehicle.name()));
    std::vector<GameObject*> parts;
    auto collect = [&parts](auto& self, GameObject& o) -> void {
        if (o.tag() == "Hi") parts.push_back(&o);
        for (GameObject* c : o.children()) self(self, *c);
    };
    collect(collect, vehicle);
    paint::wear(parts, chosen);
}

VehicleController* GarageShopFitting::shownCar() {
    const Quelm_MainMenuHandler* menu = Quelm_MainMenuHandler::Instance();
    return menu ? menu->currentCar.get() : nullptr;
}

}  // namespace bl
