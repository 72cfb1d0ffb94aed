#pragma once
// Trying paint on before buying it, and fitting a wheel as soon as it is bought. The paint
// tried on is only on the vehicle's material, never stored: it comes off when the player
// leaves the paint tab without buying it. The turntable also wears the paint scheme chosen for
// the vehicle on the road (on the run's results, in the bus showroom), as the road will.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"
#include "platform/render/material.h"

namespace bl {

class Button;
class GameObject;
class PaintItemButton;
class Quelm_ModApplier;
class Quelm_ModHandler;
class Text;
class VehicleController;

class GarageShopFitting : public Component {
    BL_COMPONENT(GarageShopFitting)
public:
    Ref<Quelm_ModHandler> shop;
    Ref<GameObject> paintPage;
    Ref<Button> buy;
    Ref<Text> buyLabel;
    Ref<GameObject> failurePanel;
    /// The paint schemes of each variant, in paint-slot order.
    std::vector<std::vector<MaterialRef>> schemes;

    // Out of line, beside the operations' registrations: a scene that adds this component then
    // links the file that registers them.
    ~GarageShopFitting() override;

    /// A tap on a paint swatch: an owned paint is put on, one for sale is tried on.
    void tryOn(GameObject* swatch);
    /// The buy button under a paint tried on.
    void buyTried();
    /// A tap on a wheel: bought (when the player can pay) and fitted, and shown from the side.
    void fitWheel(GameObject* item);

    /// The price a tap on the buy button would pay now (0 when nothing is being tried on).
    int triedPrice() const;
    std::string triedName() const;

protected:
    void start() override;
    void update() override;

private:
    Quelm_ModApplier* applier() const;
    bool paintOn(Rgba colour) const;
    void takeOff();
    void hideBuy();
    void wearBodyPaint() const;
    void wearScheme();
    static VehicleController* shownCar();

    Ref<PaintItemButton> trying_;
    Ref<GameObject> woreOn_;
    int woreScheme_ = -1;
};

}  // namespace bl
