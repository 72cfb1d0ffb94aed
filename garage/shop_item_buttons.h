#pragma once
// The upgrade shop's item buttons, one per item: an upgrade or extra, a paint colour, a wheel.
// Each keeps its price and its label, checks the player's money and calls into the shop
// (Quelm_ModHandler), which has the shown vehicle's applier carry the change out.
//
// Every button is laid out the same way: the button, and among its children an image (the
// price tag) holding the first text of the button (the price label).

#include <optional>
#include <string>

#include "garage/shop_items.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Quelm_ModApplier;
class Quelm_ModHandler;
class Text;

/// What a press of an item button came to, for the screens that follow it up (fitting a wheel
/// just bought, saying the money is short).
enum class Purchase {
    Bought,        // paid for now
    Owned,         // the player's already: put on, switched, or shown as bought
    ShortOfMoney,  // nothing changed; the not-enough-money panel shows where there is one
    Unavailable,   // no shop, store, shown vehicle or known item: nothing changed
};

/// The price label and the tag around it, as found under a button.
struct PriceTag {
    Ref<Text> label;
    Ref<GameObject> image;

    /// The first text among the button's children and the object holding it.
    static PriceTag under(GameObject& button);
    /// Shows the tag with a text, or hides it with another; only what differs is changed.
    void show(bool tagShown, const std::string& text) const;
};

/// What a price tag shows: the price on its tag, or a word (bought, upgraded) without it. The
/// label's text is made only when this changes, not every frame.
struct PriceTagState {
    bool done = false;
    int price = 0;
    bool operator==(const PriceTagState&) const = default;
};

class UpgradeItemButton : public Component {
    BL_COMPONENT(UpgradeItemButton)
public:
    UpgradeKind kind = UpgradeKind::Speed;
    /// Charged for every level of the upgrade.
    int price = 0;
    /// Set every frame: the level is 5, or the extra is bought.
    bool fullyUpgraded = false;
    Ref<Text> priceLabel;
    Ref<GameObject> priceImage;
    /// Shown when the money is short.
    Ref<GameObject> failurePanel;
    /// The vehicle it sells to: the one enabled last (set by the applier, and here on enable).
    Ref<Quelm_ModApplier> applier;

    /// The button's press.
    void OnButtonClick() { press(); }
    Purchase press();

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    /// Its row of the shop's item table, or null (logged once).
    const ShopItem* item() const;
    mutable bool warned_ = false;
    std::optional<PriceTagState> shown_;
};

class PaintItemButton : public Component {
    BL_COMPONENT(PaintItemButton)
public:
    /// The key of a row of the paint table (garage/paint_colors.cpp).
    std::string colorName;
    int price = 0;
    bool unlocked = false;
    Ref<Text> priceLabel;
    Ref<GameObject> priceImage;

    /// Applies the paint when bought, buys it otherwise (the next press applies it).
    void OnButtonClick() { press(); }
    Purchase press();

protected:
    void awake() override;
    void update() override;

private:
    /// The shown vehicle's key for this paint, or empty when no vehicle is shown; made again
    /// only when the shown vehicle changes.
    const std::string& paintKey();
    std::string keyVehicle_;
    std::string key_;
    std::optional<PriceTagState> shown_;
};

class WheelItemButton : public Component {
    BL_COMPONENT(WheelItemButton)
public:
    /// Index into WheelCatalog; the price is that entry's.
    int wheelIndex = 0;
    bool unlocked = false;
    Ref<Text> priceLabel;
    Ref<GameObject> priceImage;
    Ref<GameObject> failurePanel;

    /// Fits the wheel when bought, buys it otherwise (the next press fits it).
    void OnButtonClick() { press(); }
    Purchase press();

protected:
    void awake() override;
    void update() override;

private:
    /// As PaintItemButton's key: made again only when the shown vehicle changes.
    const std::string& wheelKey();
    /// The catalogue entry's price, or nothing (logged once) when the index is not in it.
    bool knownWheel() const;
    int wheelPrice() const;
    mutable bool warned_ = false;
    std::string keyVehicle_;
    std::string key_;
    std::optional<PriceTagState> shown_;
};

}  // namespace bl
