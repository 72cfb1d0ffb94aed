#pragma once
// The wheels the shop sells: visible wheel models fitted in place of a vehicle's own.

#include <span>
#include <string>

#include "platform/render/color.h"
#include "platform/ui/ui_authoring.h"

namespace bl::scenes {

/// A wheel the shop sells, one row each (kWheels in wheels.cpp): a new wheel is a new row
/// there, and the catalogue, the template and the shop's button all follow from it.
struct WheelStyle {
    const char* templateName;
    /// What the shop's button calls it.
    const char* name;
    int price;
    Rgba rim;
    float rimShare;  // how much of the face is rim, 0 to 1
};

std::span<const WheelStyle> wheelStyles();
/// The style of a wheel template, or null.
const WheelStyle* wheelStyle(const std::string& templateName);
/// A picture of the wheel on a screen: tyre, rim, the holes between its spokes and the hub,
/// drawn in rows of rectangles inside layout (square), none of them taking taps.
GameObject& addWheelIcon(GameObject& parent, const ui::Layout& layout, const WheelStyle& style);
/// Registers "Wheel1" … "Wheel6".
void registerWheelTemplates();

}  // namespace bl::scenes
