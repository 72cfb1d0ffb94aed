/*
 * Drives the garage's upgrade shop for whichever vehicle the menu handler's carIndex points at.
 * Each update looks up that vehicle's controller and applier afresh and feeds the bars and level
 * texts from them, so a change of vehicle needs no notice to the shop. Changes go the other way: a
 * shop method sets fields on the applier and then calls its UpdateStats, which applies and stores
 * them, and a later update shows the result. Levels and extras share one path, upgrade, steered by
 * the rows of the item table.
 */
#include "garage/mod_handler.h"

#include <algorithm>

#include "core/keys.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/wheel_catalog.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/engine/singleton.h"
#include "platform/store/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {
namespace {

/// How quickly a bar slides to a new value (fraction per second).
constexpr float kBarSpeed = 5.f;
constexpr double kBoughtMessageSeconds = 3.0;
constexpr Rgba kActiveTabColor{0.65f, 1.f, 0.f, 1.f};

void setActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

Graphic* imageOf(const Button* b) {
    if (!b) return nullptr;
    if (Graphic* g = b->targetGraphic()) return g;
    return b->gameObject().getComponent<Image>();
}

// Closes a fraction of the gap that is left, so a bar starts fast and slows near its target; a
// fraction of 1 lands on it.
void slide(const Ref<Slider>& bar, float target, float fraction) {
    if (Slider* s = bar.get()) s->setValue(s->value() + (target - s->value()) * fraction);
}

}  // namespace

Quelm_ModHandler* Quelm_ModHandler::Instance() { return Singleton<Quelm_ModHandler>::instance(); }

void Quelm_ModHandler::awake() {
    // Must be read before a tab is lit: GarageShopFitting's start tints the paint tab, and a
    // colour taken after that would make CheckButtonsforColors reset the tabs to the lit one.
    if (Graphic* g = imageOf(bodyPaintButton.get())) orgButtonColor = g->color;
    shownLevels_.assign(shopItems().size(), -1);
    menuHandler = Ref<Quelm_MainMenuHandler>(scene().findObjectOfType<Quelm_MainMenuHandler>(true));
}

Quelm_ModApplier* Quelm_ModHandler::shownApplier() const {
    if (Quelm_MainMenuHandler* m = menuHandler.get()) {
        // A negative carIndex becomes a huge size_t, so the single bounds check below refuses it
        // too.
        const auto i = static_cast<std::size_t>(m->carIndex);
        return i < m->currentModAppliers.size() ? m->currentModAppliers[i].get() : nullptr;
    }
    return scene().findObjectOfType<Quelm_ModApplier>();
}

void Quelm_ModHandler::update() {
    Quelm_MainMenuHandler* m = menuHandler.get();
    if (!m) return;
    const auto i = static_cast<std::size_t>(m->carIndex);
    currentCar = i < m->currentCarControllers.size() ? m->currentCarControllers[i] : Ref<VehicleController>();
    currentApplier = i < m->currentModAppliers.size() ? m->currentModAppliers[i] : Ref<Quelm_ModApplier>();
    VehicleController* car = currentCar.get();
    Quelm_ModApplier* a = currentApplier.get();
    if (!car || !a) return;

    // A frame of 0.02 s gives 0.1: a bar at 0.2 heading for 0.5 moves to 0.23. From 0.2 s upwards
    // the clamp holds it at 1, so a slow frame cannot overshoot.
    const float fraction = std::clamp(time().deltaTime * kBarSpeed, 0.f, 1.f);
    slide(speedBar, car->maximumSpeed / kStatBarFullSpeed, fraction);
    slide(handlingBar, car->steeringAssistStrength / kStatBarFullAssist, fraction);
    slide(brakeBar, car->brakingAssistStrength / kStatBarFullAssist, fraction);
    slide(maxSpeedBar, a->maxUpgradeSpeed / kStatBarFullSpeed, fraction);
    slide(maxHandlingBar, a->maxUpgradeHandling / kStatBarFullAssist, fraction);
    slide(maxBrakeBar, a->maxUpgradeBrake / kStatBarFullAssist, fraction);

    showLevels(*a);
}

void Quelm_ModHandler::showLevels(const Quelm_ModApplier& a) {
    const std::span<const ShopItem> items = shopItems();
    for (std::size_t i = 0; i < items.size() && i < shownLevels_.size(); ++i) {
        const ShopItem& item = items[i];
        if (!item.levelText) continue;
        const int value = item.isExtra() ? (item.shownOn(a) ? 1 : 0) : item.levelOn(a);
        Text* t = (this->*item.levelText).get();
        // The cache holds what the text shows, not whose level it is, so it stays right when the
        // vehicle changes. Its initial -1 differs from a level of 0 and from an extra's 0, so
        // those are written the first time as well.
        if (!t || value == shownLevels_[i]) continue;
        shownLevels_[i] = value;
        t->text = item.isExtra() ? (value ? "ON" : "OFF") : formatInteger(value);
    }
}

void Quelm_ModHandler::ChooseClass(GameObject* activeClass) {
    setActive(colorClass, false);
    setActive(wheelClass, false);
    setActive(upgradesClass, false);
    if (activeClass) activeClass->setActive(true);
}

void Quelm_ModHandler::CheckButtonsforColors(GameObject* activeButton) {
    // All three tabs are reset before one is lit, so the previous one needs no remembering; a null
    // button leaves them all unlit.
    for (const Ref<Button>* tab : {&bodyPaintButton, &rimButton, &upgradeButton})
        if (Graphic* g = imageOf(tab->get())) g->color = orgButtonColor;
    if (!activeButton) return;
    if (Graphic* g = imageOf(activeButton->getComponent<Button>())) g->color = kActiveTabColor;
}

void Quelm_ModHandler::showBought() {
    setActive(TEXTbUY, true);
    startRoutine(WAIT());
}

Routine Quelm_ModHandler::WAIT() {
    co_await waitSeconds(kBoughtMessageSeconds);
    setActive(TEXTbUY, false);
}

void Quelm_ModHandler::ChangeChassisColorhere(Color color) {
    Quelm_ModApplier* a = shownApplier();
    if (!a) return;
    // A paint being tried on is only in the material; setting bodyColor makes it the vehicle's
    // own, which GarageShopFitting repaints from when a later trial is taken off.
    a->bodyColor = color;
    a->UpdateStats();
}

void Quelm_ModHandler::ChangeWheels(int wheelIndex) {
    Quelm_ModApplier* a = shownApplier();
    if (!a) return;
    // Looked up before anything is written, so index and template name change together or not at
    // all.
    const WheelEntry* wheel = WheelCatalog::instance().at(wheelIndex);
    if (!wheel) {
        log::error("Wheel " + formatInteger(wheelIndex) +
                   " is not in the wheel catalogue; the wheels stay as they are");
        return;
    }
    a->wheelIndex = wheelIndex;
    a->selectedWheel = wheel->templateName;
    a->UpdateStats();
}

void Quelm_ModHandler::upgrade(UpgradeKind kind) {
    const ShopItem* item = shopItem(kind);
    Quelm_ModApplier* a = shownApplier();
    if (!item || !a) return;
    if (item->level) {
        // The row points at the applier field to raise. Level 4 becomes 5; at 5 the sum is 6 and
        // the level stays.
        if (a->*item->level + 1 <= kMaxUpgradeLevel) ++(a->*item->level);
    } else if (item->bought) {
        a->*item->bought = true;
    }
    showBought();
    // Has to follow the change above, since it applies and stores what the applier's fields hold
    // at that moment.
    a->UpdateStats();
    if (item->afterPurchase) item->afterPurchase(*a);
}

void Quelm_ModHandler::UpgradeSpeed() { upgrade(UpgradeKind::Speed); }
void Quelm_ModHandler::UpgradeHandling() { upgrade(UpgradeKind::Handling); }
void Quelm_ModHandler::UpgradeBrake() { upgrade(UpgradeKind::Brake); }
void Quelm_ModHandler::UpgradeSirenhere() { upgrade(UpgradeKind::Siren); }
void Quelm_ModHandler::UpgradeNOShere() { upgrade(UpgradeKind::NOS); }
void Quelm_ModHandler::UpgradeTurbohere() { upgrade(UpgradeKind::Turbo); }

bool Quelm_ModHandler::BuyProperty(int price, const std::string& prefsKey) {
    SaveStore* store = SaveStore::active();
    if (!store) return false;
    const int money = store->getInt(keys::currency, 0);
    // Checked before either write, so a refused purchase leaves both entries alone. A price equal
    // to the money passes: 300 for 300 leaves 0.
    if (money < price) return false;
    store->setInt(keys::currency, money - price);
    store->setInt(prefsKey, 1);
    return true;
}

// Registered methods can be bound to buttons by a "Class.method" name, so renaming one breaks the
// bindings that spell it.
BL_OPERATION_ARG(Quelm_ModHandler, ChooseClass, Ref<GameObject>);
BL_OPERATION_ARG(Quelm_ModHandler, CheckButtonsforColors, Ref<GameObject>);
BL_OPERATION_ARG(Quelm_ModHandler, ChangeWheels, int);
BL_OPERATION(Quelm_ModHandler, UpgradeSpeed);
BL_OPERATION(Quelm_ModHandler, UpgradeHandling);
BL_OPERATION(Quelm_ModHandler, UpgradeBrake);
BL_OPERATION(Quelm_ModHandler, UpgradeSirenhere);
BL_OPERATION(Quelm_ModHandler, UpgradeNOShere);
BL_OPERATION(Quelm_ModHandler, UpgradeTurbohere);

}  // namespace bl
