#pragma once
// The wheels the shop sells: visible wheel models fitted in place of a vehicle's own.

#include <span>
#include <string>

#include "platform/render/color.h"

namespace bl::scenes {

struct WheelStyle {
    const char* templateName;
    int price;
    Rgba rim;
    float rimShare;  // how much of the face is rim, 0 to 1
};

std::span<const WheelStyle> wheelStyles();
/// Registers "Wheel1" … "Wheel6".
void registerWheelTemplates();

}  // namespace bl::scenes
