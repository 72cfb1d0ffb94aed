/*
 * Keeps each shop button's price tag in step with what the player owns, and turns a press into a
 * purchase or, for something already owned, into applying it. Paint and wheels share one path: the
 * shown vehicle's name is made into a save key, update sets unlocked from it, and press acts on
 * that flag. Upgrades have no key here; their state is read from the applier through the item's
 * row of the shop table. A press without a shop or an active store changes nothing.
 */
#include "garage/shop_item_buttons.h"

#include "core/keys.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "garage/paint_colors.h"
#include "garage/wheel_catalog.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {
namespace {

void setActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

int currency(const SaveStore& store) { return store.getInt(keys::currency, 0); }

/// The object name of the vehicle the showroom shows, or empty.
const std::string& shownVehicleName() {
    // The name goes out by reference, so the empty one has to outlive the call.
    static const std::string none;
    Quelm_MainMenuHandler* m = Quelm_MainMenuHandler::Instance();
    VehicleController* car = m ? m->currentCar.get() : nullptr;
    return car ? car->gameObject().name() : none;
}

/// Shows `word` without the tag once done, the price on its tag before; the label's text is
/// made only when what it shows changes.
void showTag(const Ref<Text>& label, const Ref<GameObject>& image, std::optional<PriceTagState>& shown,
             PriceTagState now, const char* word) {
    // shown is empty until the first call, so the first state is written whatever it is; after
    // that an unchanged state costs only this comparison.
    if (shown == now) return;
    shown = now;
    PriceTag{label, image}.show(!now.done, now.done ? std::string(word) : formatInteger(now.price));
}

/// The key of the shown vehicle made by `make`, cached in `key` for the vehicle in `vehicle`.
template <class Make>
const std::string& keyForShownVehicle(std::string& vehicle, std::string& key, Make make) {
    // The cache watches the vehicle's name only: a colorName or wheelIndex changed while the same
    // vehicle is shown keeps the old key. With no vehicle the key is empty, which callers take as
    // nothing to sell to.
    const std::string& now = shownVehicleName();
    if (now != vehicle) {
        vehicle = now;
        key = now.empty() ? std::string() : make(now);
    }
    return key;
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
    // A label set beforehand skips the search altogether, so its image has to be set along with
    // it; the paint and wheel buttons look for each one separately.
    if (!priceLabel) {
        PriceTag tag = PriceTag::under(gameObject());
        priceLabel = tag.label;
        if (!priceImage) priceImage = tag.image;
    }
}

void UpgradeItemButton::onEnable() { applier = Ref<Quelm_ModApplier>(scene().findObjectOfType<Quelm_ModApplier>()); }

const ShopItem* UpgradeItemButton::item() const {
    if (const ShopItem* row = shopItem(kind)) return row;
    // update asks for the row every frame, so without the flag a kind missing from the table would
    // be logged every frame.
    if (!warned_) {
        warned_ = true;
        log::error("Upgrade button " + gameObject().name() + " sells an item that is not in the shop's table");
    }
    return nullptr;
}

void UpgradeItemButton::update() {
    const Quelm_ModApplier* a = applier.get();
    const ShopItem* row = item();
    if (!a || !row) return;
    fullyUpgraded = row->fullyUpgraded(*a);
    showTag(priceLabel, priceImage, shown_, {fullyUpgraded, price}, "UPGRADED");
}

Purchase UpgradeItemButton::press() {
    Quelm_ModHandler* shop = Quelm_ModHandler::Instance();
    Quelm_ModApplier* a = applier.get();
    SaveStore* store = SaveStore::active();
    const ShopItem* row = item();
    if (!shop || !a || !store || !row) return Purchase::Unavailable;
    // Worked out again here because the applier may have changed since the last update.
    fullyUpgraded = row->fullyUpgraded(*a);
    if (fullyUpgraded) {
        // A bought extra's press goes through again, free of charge: the siren switches on or
        // off, the others show the bought message.
        if (row->isExtra()) shop->upgrade(kind);
        return Purchase::Owned;
    }
    const int money = currency(*store);
    if (money < price) {
        setActive(failurePanel, true);
        return Purchase::ShortOfMoney;
    }
    if (row->level ? a->*row->level > kMaxUpgradeLevel - 1 : a->*row->bought) return Purchase::Owned;
    shop->upgrade(kind);
    // The balance is the one read before the upgrade, so a change to the currency made inside
    // upgrade would be overwritten here. With 2000 in hand and a price of 800 this stores 1200;
    // the check above has already turned away anything under the price.
    store->setInt(keys::currency, money - price);
    return Purchase::Bought;
}

// ---- paint ----

void PaintItemButton::awake() {
    PriceTag tag = PriceTag::under(gameObject());
    if (!priceLabel) priceLabel = tag.label;
    if (!priceImage) priceImage = tag.image;
    if (!paintColor(colorName))
        log::error("Paint button " + gameObject().name() + " sells an unknown colour '" + colorName + "'");
}

const std::string& PaintItemButton::paintKey() {
    return keyForShownVehicle(keyVehicle_, key_, [&](const std::string& v) { return keys::ownedColor(v, colorName); });
}

void PaintItemButton::update() {
    SaveStore* store = SaveStore::active();
    const std::string& key = paintKey();
    if (!store || key.empty()) return;
    // A free paint is granted by storing its key. After a switch to another vehicle unlocked can
    // still hold the old vehicle's answer, so this is skipped once; the hasKey line then clears
    // the flag and the next update grants the paint.
    if (price <= 0 && !unlocked) {
        store->setInt(key, 1);
        unlocked = true;
    }
    // The key's presence is what counts, not its value.
    unlocked = store->hasKey(key);
    showTag(priceLabel, priceImage, shown_, {unlocked, price}, "UNLOCKED");
}

Purchase PaintItemButton::press() {
    Quelm_ModHandler* shop = Quelm_ModHandler::Instance();
    SaveStore* store = SaveStore::active();
    const std::string& key = paintKey();
    const std::optional<Color> colour = paintColor(colorName);
    if (!shop || !store || key.empty() || !colour) return Purchase::Unavailable;
    if (unlocked) {
        shop->ChangeChassisColorhere(*colour);
        return Purchase::Owned;
    }
    if (!shop->BuyProperty(price, key)) return Purchase::ShortOfMoney;
    // Set at once, so that another press before the next update applies the paint instead of
    // paying again.
    unlocked = true;
    return Purchase::Bought;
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

const std::string& WheelItemButton::wheelKey() {
    return keyForShownVehicle(keyVehicle_, key_, [&](const std::string& v) { return keys::ownedWheel(v, wheelIndex); });
}

void WheelItemButton::update() {
    SaveStore* store = SaveStore::active();
    const std::string& key = wheelKey();
    if (!store || key.empty() || !knownWheel()) return;
    const int price = wheelPrice();
    // A wheel the catalogue unlocks already has the flag from awake, so no key is stored for it
    // even when it is free.
    if (price <= 0 && !unlocked) {
        store->setInt(key, 1);
        unlocked = true;
    }
    // The entry cannot be null here: knownWheel has already turned away an index outside the
    // catalogue.
    unlocked = store->hasKey(key) || WheelCatalog::instance().at(wheelIndex)->unlocked;
    showTag(priceLabel, priceImage, shown_, {unlocked, price}, "UNLOCKED");
}

Purchase WheelItemButton::press() {
    Quelm_ModHandler* shop = Quelm_ModHandler::Instance();
    SaveStore* store = SaveStore::active();
    const std::string& key = wheelKey();
    if (!shop || !store || key.empty() || !knownWheel()) return Purchase::Unavailable;
    if (unlocked) {
        shop->ChangeWheels(wheelIndex);
        return Purchase::Owned;
    }
    if (!shop->BuyProperty(wheelPrice(), key)) {
        setActive(failurePanel, true);
        return Purchase::ShortOfMoney;
    }
    unlocked = true;
    return Purchase::Bought;
}

BL_OPERATION(UpgradeItemButton, OnButtonClick);
BL_OPERATION(PaintItemButton, OnButtonClick);
BL_OPERATION(WheelItemButton, OnButtonClick);

}  // namespace bl
