/*
 * Carries one vehicle's upgrades, paint, wheels and siren between the save store and the live
 * vehicle. Waking records the controller's own stats as the bottom of each upgrade range and loads
 * the stored choices; enabling then applies them through UpdateStats and sets the vehicle on the
 * ground. UpdateStats works both ways: it pushes the fields onto the controller, material and
 * wheels, then writes them back to the store, so a changed field takes effect and is saved only
 * once it runs. Entries are keyed by the game object's name, so renaming the object cuts it off
 * from its saved values.
 */
#include "garage/mod_applier.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/entries.h"
#include "core/keys.h"
#include "garage/paint_colors.h"
#include "garage/shop_item_buttons.h"
#include "garage/shop_items.h"
#include "garage/wheel_catalog.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_light.h"
#include "platform/vehicle/vehicles.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl {
namespace {

constexpr int kMaxLevel = kMaxUpgradeLevel;
/// How far below a wheel the ground check looks for the road.
constexpr float kGroundCheckDistance = 10.f;
/// Siren lamps sit this far either side of the middle of their copy.
constexpr float kSirenLampOffset = 0.25f;

// Level 0 gives from and kMaxLevel gives to, in equal steps: half of kMaxLevel between 100 and 150
// gives 125. The clamp holds a level outside the range to the nearer end.
float lerpLevel(float from, float to, int level) {
    const float t = std::clamp(static_cast<float>(level) / static_cast<float>(kMaxLevel), 0.f, 1.f);
    return from + (to - from) * t;
}

/// The i-th object with a mesh among the copy's children (the copy itself not counted).
GameObject* meshPart(GameObject& copy, std::size_t i) {
    std::vector<MeshRenderer*> meshes = copy.getComponentsInChildren<MeshRenderer>(true);
    std::erase_if(meshes, [&](MeshRenderer* m) { return &m->gameObject() == &copy; });
    return i < meshes.size() ? &meshes[i]->gameObject() : nullptr;
}

/// Puts the siren copy's two lamp parts at the two lamps, keeping each on its own side of the
/// copy's middle.
void placeLamps(GameObject& copy, GameObject& group, VehicleLight* first, VehicleLight* second) {
    copy.setParent(&group, true);
    VehicleLight* lamps[] = {first, second};
    for (std::size_t i = 0; i < std::size(lamps); ++i) {
        GameObject* part = meshPart(copy, i);
        if (!part) {
            log::error("Siren template " + RunSettings::instance().attachableSiren + " has no lamp part " +
                       std::to_string(i));
            continue;
        }
        // The side has to be read before the part moves, since the move overwrites its local x. A
        // part exactly in the middle counts as right.
        const bool right = part->transform().localPosition().x >= 0.f;
        part->transform().setPosition(lamps[i]->transform().position());
        // Height and depth come from the vehicle's lamp, but x is replaced by the fixed offset, so
        // the two parts end 0.25 either side of the middle however far apart the lamps are.
        Vec3 local = part->transform().localPosition();
        local.x = right ? kSirenLampOffset : -kSirenLampOffset;
        part->transform().setLocalPosition(local);
    }
}

}  // namespace

// A level above the maximum is ignored and the old one stays. The setters only change the field;
// UpdateStats applies and saves it.
void Quelm_ModApplier::setSpeedLevel(int level) {
    if (level <= kMaxLevel) _speedLevel = level;
}
void Quelm_ModApplier::setHandlingLevel(int level) {
    if (level <= kMaxLevel) _handlingLevel = level;
}
void Quelm_ModApplier::setBrakeLevel(int level) {
    if (level <= kMaxLevel) _brakeLevel = level;
}

const std::string& Quelm_ModApplier::vehicleName() const { return gameObject().name(); }

void Quelm_ModApplier::awake() {
    carController = Ref<VehicleController>(gameObject().getComponent<VehicleController>());
    if (VehicleController* c = carController.get()) {
        // These must be read before UpdateStats first changes the controller. Taken later, they
        // would already contain an upgrade, and the next one would be added on top of it.
        defMaxSpeed = c->maximumSpeed;
        defHandling = c->steeringAssistStrength;
        defMaxBrake = c->brakingAssistStrength;
    } else {
        log::error("Quelm_ModApplier on " + vehicleName() + " has no VehicleController beside it");
    }

    // Set before the store is looked at, so it is the paint without a store and the fallback when
    // the vehicle has no colour entry.
    bodyColor = toColor(RunSettings::instance().defaultBodyColor);
    const SaveStore* store = SaveStore::active();
    if (!store) return;
    const std::string& n = vehicleName();
    // The key's presence is tested first because an absent entry would read as 0, which is also a
    // wheel index. Without an entry selectedWheel stays empty and UpdateStats leaves the wheels
    // alone.
    if (store->hasKey(keys::selectedWheel(n))) {
        const int stored = store->getInt(keys::selectedWheel(n), 0);
        if (const WheelEntry* wheel = WheelCatalog::instance().at(stored)) {
            wheelIndex = stored;
            selectedWheel = wheel->templateName;
        } else {
            // The stored entry is kept as it is; only a new choice in the shop replaces it.
            log::warning("Stored wheel " + formatInteger(stored) + " of " + n + " is not in the wheel catalogue (" +
                         formatInteger(static_cast<std::int64_t>(WheelCatalog::instance().wheels.size())) +
                         " wheels); the vehicle keeps its own wheels");
        }
    }
    // The shop's upgrades and extras, each from its own entry (0 or false when absent).
    for (const ShopItem& item : shopItems()) {
        // Each item points at the member it fills, so a new shop item needs no code here. Levels
        // bypass the setters; a stored one above the maximum is held back only by the clamp in
        // lerpLevel.
        if (item.level) this->*item.level = store->getInt(item.key(n), 0);
        if (item.bought) this->*item.bought = getBoolEntry(*store, item.key(n), false);
    }
    bodyColor = getColorEntry(*store, keys::bodyColor(n), bodyColor);
    isSirenAttached = getBoolEntry(*store, keys::sirenAttached(n), false);
}

// Looks the material up on first use and keeps it. While there is no body renderer the result is
// empty and the next call tries again.
MaterialRef Quelm_ModApplier::bodyPaint() {
    if (!bodyPaint_)
        if (const Renderer* body = bodyRenderer.get()) bodyPaint_ = body->sharedMaterialAt(materialIndex);
    return bodyPaint_;
}

void Quelm_ModApplier::onEnable() {
    // The shop's upgrade buttons follow the vehicle enabled last: in the garage, the one shown.
    for (UpgradeItemButton* b : scene().findObjectsOfType<UpgradeItemButton>())
        b->applier = Ref<Quelm_ModApplier>(this);
    UpdateStats();
    CheckGroundGap();
}

void Quelm_ModApplier::update() {
    VehicleController* c = carController.get();
    if (!c) return;
    // The top of each range never lies below what the controller already has, so a fitted maximum
    // smaller than the vehicle's own stat is raised and an upgrade cannot slow the vehicle down.
    maxUpgradeSpeed = std::max(maxUpgradeSpeed, c->maximumSpeed);
    maxUpgradeHandling = std::max(maxUpgradeHandling, c->steeringAssistStrength);
    maxUpgradeBrake = std::max(maxUpgradeBrake, c->brakingAssistStrength);
}

// Applies every choice to the vehicle, then saves them. Each stat is worked out from the recorded
// default, not from its current value, so repeated calls give the same result.
void Quelm_ModApplier::UpdateStats() {
    VehicleController* c = carController.get();
    if (c) {
        c->maximumSpeed = lerpLevel(defMaxSpeed, maxUpgradeSpeed, _speedLevel);
        c->steeringAssistStrength = lerpLevel(defHandling, maxUpgradeHandling, _handlingLevel);
        c->brakingAssistStrength = lerpLevel(defMaxBrake, maxUpgradeBrake, _brakeLevel);
    }

    if (bodyRenderer) {
        // The shared material: every copy of this vehicle shows the paint.
        if (MaterialRef paint = bodyPaint()) paint->setColor(toRgba(bodyColor));
    } else {
        log::error("Missing Body Renderer On ModApllier Component");
    }

    // The siren is built once: later calls find the front group and skip this. If building stopped
    // early for want of lamps or a chassis, the group is still unset and the next call tries
    // again.
    if (isSirenPurchased && !attachedFrontSiren) CreateSirenforCar();

    if (c) {
        c->useNOS = isNOSPurchased;
        c->useTurbo = isTurboPurchased;
    }

    SaveStore* store = SaveStore::active();
    const std::string& n = vehicleName();
    if (!selectedWheel.empty() && c) {
        Vehicles::changeWheels(*c, selectedWheel);
        if (store) store->setInt(keys::selectedWheel(n), wheelIndex);
    }

    // The vehicle has been updated by now; without a store the choices simply last no longer than
    // this object.
    if (!store) return;
    // The levels, the paint, then the extras' bought flags.
    for (const ShopItem& item : shopItems())
        if (item.level) store->setInt(item.key(n), this->*item.level);
    setColorEntry(*store, keys::bodyColor(n), bodyColor);
    for (const ShopItem& item : shopItems())
        if (item.bought) setBoolEntry(*store, item.key(n), this->*item.bought);
}

// Sets the vehicle down so that its first wheel collider hangs at wheel radius plus half the
// suspension travel above the road. With the root 0.5 above the wheel, radius 0.4, travel 0.2 and
// road at 0, the root goes to 0 + 0.5 + 0.4 + 0.1 = 1.0. If no ground lies within the check
// distance, the height stays as it is.
void Quelm_ModApplier::CheckGroundGap() {
    VehicleController* c = carController.get();
    WheelCollider* wheel = gameObject().getComponentInChildren<WheelCollider>();
    if (!wheel) {
        log::warning("Quelm_ModApplier on " + vehicleName() + " has no wheel collider; the vehicle is not set down");
    } else {
        Transform& t = transform();
        const Vec3 wheelAt = wheel->transform().position();
        const float gap = std::abs(t.position().y - wheelAt.y);
        RaycastHit hit;
        // The vehicle's own body is never its ground (the wheel mounts sit inside it).
        const Rigidbody* own = c ? c->rigidbody() : nullptr;
        if (Physics::world(scene()).raycast(wheelAt, -kUp, hit, kGroundCheckDistance, kDefaultRaycastLayers,
                                            QueryTriggers::Ignore, own)) {
            const Vec3 p = t.position();
            t.setPosition({p.x, hit.point.y + gap + wheel->radius + 0.5f * wheel->suspensionDistance, p.z});
        }
    }
    // Done even when the vehicle was not moved: a sleeping body would not react to its new
    // position or start settling on its suspension.
    if (c) c->setSleeping(false);
}

void Quelm_ModApplier::CreateSirenforCar() {
    std::vector<VehicleLight*> headlights;
    std::vector<VehicleLight*> brakeLights;
    for (VehicleLight* l : gameObject().getComponentsInChildren<VehicleLight>()) {
        if (l->lightType == VehicleLightType::Headlight) headlights.push_back(l);
        if (l->lightType == VehicleLightType::BrakeLight) brakeLights.push_back(l);
    }
    // Checked before anything is created, as the front pair sits at the first two headlights and
    // the rear pair at the first two brake lights; further lamps are not used.
    if (headlights.size() < 2 || brakeLights.size() < 2) {
        log::error(
            "Vehicle is missing headlights or brakelights! In order to use sirens, you need to create at least two "
            "headlights and two brakelights for your vehicles.");
        return;
    }
    const std::string& sirenTemplate = RunSettings::instance().attachableSiren;
    VehicleController* c = carController.get();
    GameObject* chassis = c ? c->chassisObject() : nullptr;
    if (!chassis) {
        log::error("Quelm_ModApplier on " + vehicleName() + " has no chassis to carry the siren");
        return;
    }

    Scene& s = scene();
    GameObject& front = s.createObject("Front Siren Lights", chassis);
    GameObject& rear = s.createObject("Rear Siren Lights", chassis);
    // Stored before the template is copied, so a template that fails to load leaves empty groups
    // and is not tried again at every UpdateStats.
    attachedFrontSiren = Ref<GameObject>(&front);
    attachedRearSiren = Ref<GameObject>(&rear);

    const Vec3 at = transform().position();
    const Quat facing = transform().rotation();
    if (GameObject* copy = s.instantiate(sirenTemplate, at, facing))
        placeLamps(*copy, front, headlights[0], headlights[1]);
    // Turned half round about the vertical axis so that the rear copy faces backwards.
    if (GameObject* copy = s.instantiate(sirenTemplate, at, facing * eulerToQuat({0.f, 180.f, 0.f})))
        placeLamps(*copy, rear, brakeLights[0], brakeLights[1]);

    // Bought but switched off: the groups exist hidden, ready for ToggleSirenhere to show them.
    if (!isSirenAttached) {
        front.setActive(false);
        rear.setActive(false);
    }
}

// Does nothing until the siren is bought and built. The new state is saved here at once because
// UpdateStats does not write this entry.
void Quelm_ModApplier::ToggleSirenhere() {
    GameObject* front = attachedFrontSiren.get();
    if (!isSirenPurchased || !front) return;
    isSirenAttached = !isSirenAttached;
    front->setActive(isSirenAttached);
    if (GameObject* rear = attachedRearSiren.get()) rear->setActive(isSirenAttached);
    if (SaveStore* store = SaveStore::active())
        setBoolEntry(*store, keys::sirenAttached(vehicleName()), isSirenAttached);
}

BL_OPERATION(Quelm_ModApplier, ToggleSirenhere);

// Adds the component with the upper ends of its upgrade ranges; the lower ends come from the
// controller in awake. A wrong renderer path is logged and the component is still added, so
// upgrades work but the paint does not change.
Quelm_ModApplier& fitModApplier(GameObject& vehicleRoot, const ModApplierFitting& fitting) {
    Renderer* body = nullptr;
    if (GameObject* o = vehicleRoot.findChild(fitting.bodyRendererPath)) body = o->getComponent<Renderer>();
    if (!body)
        log::error("Vehicle template " + vehicleRoot.name() + " has no body renderer at '" + fitting.bodyRendererPath +
                   "' for its Quelm_ModApplier");
    return *vehicleRoot.addComponentWith<Quelm_ModApplier>([&](Quelm_ModApplier& a) {
        a.bodyRenderer = Ref<Renderer>(body);
        a.materialIndex = fitting.materialIndex;
        a.maxUpgradeSpeed = fitting.maxUpgradeSpeed;
        a.maxUpgradeHandling = fitting.maxUpgradeHandling;
        a.maxUpgradeBrake = fitting.maxUpgradeBrake;
    });
}

}  // namespace bl
