#pragma once
// The vehicle page's card: the vehicle's name, whether it is selected, owned or locked, its
// price, and its speed, handling and brakes as the upgrades have raised them (a bar of now over
// one of fully upgraded). Texts are rewritten only when the vehicle shown or its state changes.

#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl {

class GameObject;
class Image;
class Quelm_MainMenuHandler;
class Text;

class GarageVehicleCard : public Component {
    BL_COMPONENT(GarageVehicleCard)
public:
    struct Stat {
        Ref<Image> now;
        Ref<Image> best;
    };
    Ref<Quelm_MainMenuHandler> handler;
    Ref<Text> title;
    Ref<Image> badge;
    Ref<Text> badgeText;
    Ref<GameObject> padlock;
    Ref<Text> price;
    /// Speed, handling and brakes.
    std::array<Stat, 3> stats;
    /// What a vehicle is called on screen; without it, its template's name.
    const char* (*vehicleTitle)(const std::string& templateName) = nullptr;

    static constexpr Rgba kSelectedColor{0.2f, 0.7f, 0.3f, 1.f};
    static constexpr Rgba kOwnedColor{0.3f, 0.34f, 0.4f, 1.f};
    static constexpr Rgba kLockedColor{0.75f, 0.2f, 0.15f, 1.f};

protected:
    void update() override;

private:
    void describe(int index, bool forSale, bool selected);

    int shownIndex_ = -1;
    bool shownForSale_ = false;
    bool shownSelected_ = false;
};

}  // namespace bl
