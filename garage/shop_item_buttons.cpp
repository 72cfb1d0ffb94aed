#include "garage/shop_item_buttons.h"

#include "core/keys.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "garage/paint_colors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {
namespace {

constexpr int kMaxLevel = 5;

void setActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

int currency(const SaveStore& store) { return store.getInt(keys::currency, 0); }

/// The object name of the vehicle the showroom shows, or empty.
std::string shownVehicleName() {
    Quelm_MainMenuHandler* m = Quelm_MainMenuHandler::Instance();
    VehicleController* car = m ? m->currentCar.get() : nullptr;
    return car ? car->gameObject().name() : std::string();
}

/// Shows "UNLOCKED" without the tag once bought, the price on its tag before.
void showLock(const Ref<Text>& label, const Ref<GameObject>& image, bool unlocked, int price) {
    PriceTag{label, image}.show(!unlocked, unlocked ? "UNLOCKED" : formatInteger(price));
}

}  // namespace

PriceTag PriceTag::under(GameObject& button) {
    PriceTag tag;
    for (GameObject* child : button.children())
        if (Text* t = child->getComponentInChildren<Text>(true)) {
            tag.label = Ref<Text>(t);
            tag.image = Ref<GameObject>(t->gameObject().parent());
            break;
        }
    return tag;
}

void PriceTag::show(bool tagShown, const std::string& text) const {
    if (GameObject* i = image.get(); i && i->activeSelf() != tagShown) i->setActive(tagShown);
    if (Text* t = label.get(); t && t->text != text) t->text = text;
}

// ---- upgrades and extras ----

void UpgradeItemButton::awake() {
    if (!priceLabel) {
        PriceTag tag = PriceTag::under(gameObject());
        priceLabel = tag.label;
        if (!priceImage) priceImage = tag.image;
    }
}

void UpgradeItemButton::onEnable() {
    applier = Ref<Quelm_ModApplier>(scene().findObjectOfType<Quelm_ModApplier>());
}

bool UpgradeItemButton::isFullyUpgraded(const Quelm_ModApplier& a) const {
    switch (kind) {
        case UpgradeKind::Speed: return a.speedLevel() >= kMaxLevel;
        case UpgradeKind::Handling: return a.handlingLevel() >= kMaxLevel;
        case UpgradeKind::Brake: return a.brakeLevel() >= kMaxLevel;
        case UpgradeKind::Siren: return a.isSirenPurchased;
        case UpgradeKind::NOS: return a.isNOSPurchased;
        case UpgradeKind::Turbo: return a.isTurboPurchased;
    }
    return false;
}

void UpgradeItemButton::update() {
    const Quelm_ModApplier* a = applier.get();
    if (!a) return;
    fullyUpgraded = isFullyUpgraded(*a);
    PriceTag{priceLabel, priceImage}.show(!fullyUpgraded, fullyUpgraded ? "UPGRADED" : formatInteger(price));
}

void UpgradeItemButton::OnButtonClick() {
    Quelm_ModHandler* shop = Quelm_ModHandler::Instance();
    Quelm_ModApplier* a = applier.get();
    SaveStore* store = SaveStore::active();
    if (!shop || !a || !store) return;
    fullyUpgraded = isFullyUpgraded(*a);
    if (fullyUpgraded) {
        // A bought siren switches on and off with each press, free of charge.
        if (kind == UpgradeKind::Siren) shop->UpgradeSirenhere();
        if (kind == UpgradeKind::NOS) shop->UpgradeNOShere();
        if (kind == UpgradeKind::Turbo) shop->UpgradeTurbohere();
        return;
    }
    const int money = currency(*store);
    if (money < price) {
        setActive(failurePanel, true);
        return;
    }
    switch (kind) {
        case UpgradeKind::Speed:
            if (a->speedLevel() > kMaxLevel - 1) return;
            shop->UpgradeSpeed();
            break;
        case UpgradeKind::Handling:
            if (a->handlingLevel() > kMaxLevel - 1) return;
            shop->UpgradeHandling();
            break;
        case UpgradeKind::Brake:
            if (a->brakeLevel() > kMaxLevel - 1) return;
            shop->UpgradeBrake();
            break;
        case UpgradeKind::Siren:
            if (a->isSirenPurchased) return;
            shop->UpgradeSirenhere();
            break;
        case UpgradeKind::NOS:
            if (a->isNOSPurchased) return;
            shop->UpgradeNOShere();
            break;
        case UpgradeKind::Turbo:
            if (a->isTurboPurchased) return;
            shop->UpgradeTurbohere();
            break;
    }
    store->setInt(keys::currency, money - price);
}

// ---- paint ----

void PaintItemButton::awake() {
    PriceTag tag = PriceTag::under(gameObject());
    if (!priceLabel) priceLabel = tag.label;
    if (!priceImage) priceImage = tag.image;
    if (!paintColor(colorName)) log::error("Paint button " + gameObject().name() + " sells an unknown colour '" + colorName + "'");
}

std::string PaintItemButton::paintKey() const {
    const std::string vehicle = shownVehicleName();
    return vehicle.empty() ? std::string() : keys::ownedColor(vehicle, colorName);
}

void PaintItemButton::update() {
    SaveStore* store = SaveStore::active();
    const std::string key = paintKey();
    if (!store || key.empty()) return;
    if (price <= 0 && !unlocked) {
        store->setInt(key, 1);
        unlocked = true;
    }
    unlocked = store->hasKey(key);
    showLock(priceLabel, priceImage, unlocked, price);
}

void PaintItemButton::OnButtonClick() {
    Quelm_ModHandler* shop = Quelm_ModHandler::Instance();
    SaveStore* store = SaveStore::active();
    const std::string key = paintKey();
    if (!shop || !store || key.empty()) return;
    if (unlocked) {
        if (std::optional<Color> c = paintColor(colorName)) shop->ChangeChassisColorhere(*c);
        return;
    }
    if (currency(*store) < price) return;
    shop->BuyProperty(price, key);
}

// ---- wheels ----

void WheelItemButton::awake() {
    PriceTag tag = PriceTag::under(gameObject());
    if (!priceLabel) priceLabel = tag.label;
    if (!priceImage) priceImage = tag.image;
    const WheelEntry* wheel = WheelCatalog::instance().at(wheelIndex);
    unlocked = wheel && wheel->unlocked;
}

bool WheelItemButton::knownWheel() const {
    if (WheelCatalog::instance().at(wheelIndex)) return true;
    if (!warned_) {
        warned_ = true;
        log::error("Wheel button " + gameObject().name() + " sells wheel " + formatInteger(wheelIndex) +
                   ", which is not in the wheel catalogue");
    }
    return false;
}

int WheelItemButton::wheelPrice() const {
    const WheelEntry* wheel = WheelCatalog::instance().at(wheelIndex);
    return wheel ? wheel->price : 0;
}

std::string WheelItemButton::wheelKey() const {
    const std::string vehicle = shownVehicleName();
    return vehicle.empty() ? std::string() : keys::ownedWheel(vehicle, wheelIndex);
}

void WheelItemButton::update() {
    SaveStore* store = SaveStore::active();
    const std::string key = wheelKey();
    if (!store || key.empty() || !knownWheel()) return;
    const int price = wheelPrice();
    if (price <= 0 && !unlocked) {
        store->setInt(key, 1);
        unlocked = true;
    }
    unlocked = store->hasKey(key) || WheelCatalog::instance().at(wheelIndex)->unlocked;
    showLock(priceLabel, priceImage, unlocked, price);
}

void WheelItemButton::OnButtonClick() {
    Quelm_ModHandler* shop = Quelm_ModHandler::Instance();
    SaveStore* store = SaveStore::active();
    const std::string key = wheelKey();
    if (!shop || !store || key.empty() || !knownWheel()) return;
    if (unlocked) {
        shop->ChangeWheels(wheelIndex);
        return;
    }
    const int price = wheelPrice();
    if (currency(*store) < price) {
        setActive(failurePanel, true);
        return;
    }
    shop->BuyProperty(price, key);
}

BL_OPERATION(UpgradeItemButton, OnButtonClick);
BL_OPERATION(PaintItemButton, OnButtonClick);
BL_OPERATION(WheelItemButton, OnButtonClick);

}  // namespace bl
