#pragma once
// Quelm_ModApplier: the modifications of one player vehicle (upgrade levels, paint, wheels,
// siren, NOS, turbo). It sits on every player vehicle template, so the garage's showroom copies
// and the vehicle of every play scene carry it. It loads the vehicle's entries when the vehicle
// is made, applies them (and writes them back) each time the vehicle is enabled or the shop
// changes something, and sets the vehicle down on the ground when it is enabled.

#include <string>

#include "core/color.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/material.h"

namespace bl {

class GameObject;
class Renderer;
class VehicleController;

class Quelm_ModApplier : public Component {
    BL_COMPONENT(Quelm_ModApplier)
public:
    Ref<VehicleController> carController;
    Color bodyColor;
    /// The body mesh whose shared material number materialIndex takes the paint.
    Ref<Renderer> bodyRenderer;
    int materialIndex = 0;
    /// Template name of the wheel to fit; empty keeps the vehicle's own wheels.
    std::string selectedWheel;
    /// Index of selectedWheel in WheelCatalog.
    int wheelIndex = 0;
    bool isSirenPurchased = false;
    /// The bought siren is switched on (its lamp groups shown).
    bool isSirenAttached = false;
    bool isNOSPurchased = false;
    bool isTurboPurchased = false;
    Ref<GameObject> attachedFrontSiren;
    Ref<GameObject> attachedRearSiren;
    int _speedLevel = 0;
    int _handlingLevel = 0;
    int _brakeLevel = 0;
    /// Level 0: maximum speed, steering assist and braking assist as the template has them.
    float defMaxSpeed = 0.f;
    float defHandling = 0.f;
    float defMaxBrake = 0.f;
    /// Level 5 of the same three. Never below what the vehicle has (raised every frame).
    float maxUpgradeSpeed = 220.f;
    float maxUpgradeHandling = 4.f;
    float maxUpgradeBrake = 4.f;

    // The levels; a value above 5 is refused (the level stays). Loaded levels are not limited.
    int speedLevel() const { return _speedLevel; }
    void setSpeedLevel(int level);
    int handlingLevel() const { return _handlingLevel; }
    void setHandlingLevel(int level);
    int brakeLevel() const { return _brakeLevel; }
    void setBrakeLevel(int level);

    /// Applies every modification to the vehicle and stores them.
    void UpdateStats();
    /// Switches a bought siren on or off; nothing when it is not bought or has no lamps.
    void ToggleSirenhere();
    /// The material the body paint goes on: the one the body wore when it was first painted,
    /// its own, even while the body wears a paint scheme's material over it (a scheme's
    /// material is shared by every vehicle of the slot and must not take one vehicle's colour).
    MaterialRef bodyPaint();

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    MaterialRef bodyPaint_;
    void CreateSirenforCar();
    void CheckGroundGap();
    /// The vehicle object's name, which every entry of this vehicle begins with.
    const std::string& vehicleName() const;
};

/// How a player vehicle template is fitted with its applier.
struct ModApplierFitting {
    /// Path from the vehicle's root to the object whose renderer takes the paint.
    std::string bodyRendererPath;
    int materialIndex = 0;
    /// Level-5 values: maximum speed (km/h), steering assist and braking assist.
    float maxUpgradeSpeed = 220.f;
    float maxUpgradeHandling = 4.f;
    float maxUpgradeBrake = 4.f;
};

/// Adds a configured Quelm_ModApplier to a vehicle template's root, after the template has
/// built its VehicleController and body. Logs when the body renderer cannot be found (the
/// vehicle then drives unpainted).
Quelm_ModApplier& fitModApplier(GameObject& vehicleRoot, const ModApplierFitting& fitting);

}  // namespace bl
