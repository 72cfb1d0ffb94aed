#pragma once
// What a paint, wheel or upgrade item shows where its price was once it is bought: that it is
// the player's, that it is the one on the vehicle now, or that it can go no higher; an
// upgrade's levels as a row of pips; and the shop's title naming the vehicle being changed.

#include <array>
#include <string>
#include <vector>

#include "core/color.h"
#include "garage/shop_items.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl {

class Image;
class PaintItemButton;
class Quelm_ModHandler;
class Text;
class UpgradeItemButton;
class WheelItemButton;

class GarageShopMarks : public Component {
    BL_COMPONENT(GarageShopMarks)
public:
    struct Mark {
        Ref<PaintItemButton> paint;
        Color colour{};
        Ref<WheelItemButton> wheel;
        Ref<UpgradeItemButton> upgrade;
        /// An upgrade's levels as a row of pips, lit up to its level.
        std::array<Ref<Image>, kMaxUpgradeLevel> pips;
        Ref<Image> box;
        Ref<Text> text;
        int shown = -1;
        int shownLevel = -1;
    };
    Ref<Quelm_ModHandler> shop;
    /// The shop's title, which names the vehicle being changed.
    Ref<Text> title;
    std::vector<Mark> marks;
    /// The colour of a pip lit.
    Rgba pipLit{0.95f, 0.78f, 0.15f, 1.f};
    /// What a vehicle is called on screen; without it, its template's name.
    const char* (*vehicleTitle)(const std::string& templateName) = nullptr;

protected:
    // After the items' own update, which learns whether each is bought.
    void lateUpdate() override;

private:
    static constexpr Rgba kOn{0.2f, 0.7f, 0.3f, 1.f};
    static constexpr Rgba kOwned{0.3f, 0.34f, 0.4f, 1.f};
    static constexpr Rgba kPipOff{0.f, 0.f, 0.f, 0.25f};
    int titledIndex_ = -2;
};

}  // namespace bl
