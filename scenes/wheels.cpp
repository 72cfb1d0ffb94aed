#include "scenes/wheels.h"

#include "platform/engine/game_object.h"
#include "platform/engine/templates.h"
#include "platform/render/shapes.h"

namespace bl::scenes {
namespace {
constexpr WheelStyle kWheels[] = {
    {"Wheel1", 0, {0.75f, 0.75f, 0.78f, 1.f}, 0.55f},    // plain steel
    {"Wheel2", 500, {0.9f, 0.9f, 0.92f, 1.f}, 0.7f},     // chrome
    {"Wheel3", 800, {0.1f, 0.1f, 0.1f, 1.f}, 0.65f},     // black alloy
    {"Wheel4", 1200, {0.85f, 0.65f, 0.15f, 1.f}, 0.7f},  // gold
    {"Wheel5", 1500, {0.8f, 0.1f, 0.1f, 1.f}, 0.6f},     // red sport
    {"Wheel6", 2000, {0.15f, 0.45f, 0.9f, 1.f}, 0.75f},  // blue racing
};

void buildWheel(GameObject& root, const WheelStyle& style) {
    // One unit across and 0.35 wide along x; the wheel swap scales it to the wheel it replaces.
    MaterialRef tyre = MaterialLibrary::shared("Wheel/Tyre", rgba(0.06f, 0.06f, 0.06f));
    MaterialRef rim = MaterialLibrary::shared(std::string("Wheel/") + style.templateName, style.rim);
    shapes::cylinder(root, "Tyre", {0.f, 0.f, 0.f}, {1.f, 0.35f, 1.f}, tyre, {0.f, 0.f, 90.f});
    for (float side : {-1.f, 1.f})
        shapes::cylinder(root, "Rim", {side * 0.18f, 0.f, 0.f}, {style.rimShare, 0.02f, style.rimShare}, rim,
                         {0.f, 0.f, 90.f});
}
}  // namespace

std::span<const WheelStyle> wheelStyles() { return kWheels; }

void registerWheelTemplates() {
    for (const WheelStyle& w : kWheels) Templates::add(w.templateName, [&w](GameObject& root) { buildWheel(root, w); });
}

}  // namespace bl::scenes
