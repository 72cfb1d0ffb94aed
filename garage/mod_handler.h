#pragma once
// Quelm_ModHandler: the upgrade shop of the garage, for the vehicle the showroom shows. It
// shows the vehicle's performance as bars and its levels as texts every frame, switches the
// paint, wheel and upgrade tabs, raises levels, marks extras bought, changes paint and wheels
// through the vehicle's applier, and shows a short "bought" message. Only BuyProperty takes
// money; the item buttons check it first and take upgrade prices themselves.

#include <string>
#include <vector>

#include "core/color.h"
#include "garage/shop_items.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl {

/// The stat bars read full at these values: the fastest a vehicle can be tuned, and the strongest
/// assist. The shop and the vehicle page's card both use them, so a bar means the same on each.
inline constexpr float kStatBarFullSpeed = 350.f;
inline constexpr float kStatBarFullAssist = 10.f;

class Button;
class GameObject;
class Quelm_MainMenuHandler;
class Quelm_ModApplier;
class Slider;
class Text;
class VehicleController;

class Quelm_ModHandler : public Component {
    BL_COMPONENT(Quelm_ModHandler)
public:
    Ref<Quelm_MainMenuHandler> menuHandler;
    Ref<VehicleController> currentCar;
    Ref<Quelm_ModApplier> currentApplier;
    /// The pages of the three tabs.
    Ref<GameObject> colorClass;
    Ref<GameObject> wheelClass;
    Ref<GameObject> upgradesClass;
    /// The three tab buttons.
    Ref<Button> bodyPaintButton;
    Ref<Button> rimButton;
    Ref<Button> upgradeButton;
    /// A tab button's own colour, taken from the paint tab when the shop is made.
    Rgba orgButtonColor{1.f};
    Ref<Slider> speedBar;
    Ref<Slider> handlingBar;
    Ref<Slider> brakeBar;
    Ref<Slider> maxSpeedBar;
    Ref<Slider> maxHandlingBar;
    Ref<Slider> maxBrakeBar;
    Ref<Text> speedUpgradeLevel;
    Ref<Text> handlingUpgradeLevel;
    Ref<Text> brakeUpgradeLevel;
    Ref<Text> sirenUpgradeLevel;
    Ref<Text> nosUpgradeLevel;
    Ref<Text> turboUpgradeLevel;
    /// The "bought" message.
    Ref<GameObject> TEXTbUY;

    static Quelm_ModHandler* Instance();

    // Tabs.
    void ChooseClass(GameObject* activeClass);
    void CheckButtonsforColors(GameObject* activeButton);

    // What the item buttons call.
    void ChangeChassisColorhere(Color color);
    void ChangeWheels(int wheelIndex);
    void UpgradeSpeed();
    void UpgradeHandling();
    void UpgradeBrake();
    void UpgradeSirenhere();
    void UpgradeNOShere();
    void UpgradeTurbohere();
    /// What each of the six above does, for any row of the shop's item table: raises the level
    /// by 1 when the result is at most 5, or marks the extra bought; then the bought message,
    /// UpdateStats and the item's own after-purchase step.
    void upgrade(UpgradeKind kind);
    /// Takes the price from "Currency" and marks prefsKey bought, and says whether it did:
    /// nothing happens when the money is short (or there is no store), so a caller that forgot
    /// to check never drives the money below 0.
    bool BuyProperty(int price, const std::string& prefsKey);

    /// Hides the "bought" message 3 seconds after it was shown.
    Routine WAIT();

protected:
    void awake() override;
    void update() override;

private:
    /// The applier of the vehicle on show, or null.
    Quelm_ModApplier* shownApplier() const;
    void showBought();
    /// Sets the level texts of the shown applier, each only when its value changes.
    void showLevels(const Quelm_ModApplier& applier);

    /// What each row of the item table's level text shows now (-1: not shown yet).
    std::vector<int> shownLevels_;
};

}  // namespace bl
