#pragma once
// The upgrade shop's item buttons, one per item: an upgrade or extra, a paint colour, a wheel.
// Each keeps its price and its label, checks the player's money and calls into the shop
// (Quelm_ModHandler), which has the shown vehicle's applier carry the change out.
//
// Every button is laid out the same way: the button, and among its children an image (the
// price tag) holding the first text of the button (the price label).

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Quelm_ModApplier;
class Quelm_ModHandler;
class Text;

/// The price label and the tag around it, as found under a button.
struct PriceTag {
    Ref<Text> label;
    Ref<GameObject> image;

    /// The first text among the button's children and the object holding it.
    static PriceTag under(GameObject& button);
    /// Shows the tag with a text, or hides it with another; only what differs is changed.
    void show(bool tagShown, const std::string& text) const;
};

enum class UpgradeKind { Speed, Handling, Brake, Siren, NOS, Turbo };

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
    void OnButtonClick();

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    bool isFullyUpgraded(const Quelm_ModApplier& a) const;
};

class PaintItemButton : public Component {
    BL_COMPONENT(PaintItemButton)
public:
    /// One of "Orange", "Red", "Green", "Blue", "Yellow", "Black", "White", "Cyan", "Magenta", "Pink".
    std::string colorName;
    int price = 0;
    bool unlocked = false;
    Ref<Text> priceLabel;
    Ref<GameObject> priceImage;

    /// Applies the paint when bought, buys it otherwise (the next press applies it).
    void OnButtonClick();

protected:
    void awake() override;
    void update() override;

private:
    /// The shown vehicle's key for this paint, or empty when no vehicle is shown.
    std::string paintKey() const;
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
    void OnButtonClick();

protected:
    void awake() override;
    void update() override;

private:
    std::string wheelKey() const;
    /// The catalogue entry's price, or nothing (logged once) when the index is not in it.
    bool knownWheel() const;
    int wheelPrice() const;
    mutable bool warned_ = false;
};

}  // namespace bl
