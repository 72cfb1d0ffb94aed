#include "scenes/wheels.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/templates.h"
#include "platform/render/shapes.h"

namespace bl::scenes {
namespace {
/// A wheel's width, of its diameter.
constexpr float kWidth = 0.55f;
/// The rows an icon's discs are drawn in, in screen units (about a pixel on a 720-line screen).
constexpr float kRowHeight = 1.25f;

constexpr WheelStyle kWheels[] = {
    {"Wheel1", "STEEL", 0, {0.75f, 0.75f, 0.78f, 1.f}, 0.55f},
    {"Wheel2", "CHROME", 500, {0.9f, 0.9f, 0.92f, 1.f}, 0.7f},
    {"Wheel3", "BLACK ALLOY", 800, {0.1f, 0.1f, 0.1f, 1.f}, 0.65f},
    {"Wheel4", "GOLD", 1200, {0.85f, 0.65f, 0.15f, 1.f}, 0.7f},
    {"Wheel5", "RED SPORT", 1500, {0.8f, 0.1f, 0.1f, 1.f}, 0.6f},
    {"Wheel6", "BLUE RACING", 2000, {0.15f, 0.45f, 0.9f, 1.f}, 0.75f},
};

void buildWheel(GameObject& root, const WheelStyle& style) {
    // One unit across, axle along x, as wide as the vehicles' own wheels (0.55) so that, scaled
    // to the wheel it replaces, it reaches out of the wheel arch as they do: a narrower one
    // sits inside the body and only the arch's dark disc shows. The rim stands a little proud
    // of the tyre on both faces, with a dark hub over its middle.
    MaterialRef tyre = MaterialLibrary::shared("Wheel/Tyre", rgba(0.06f, 0.06f, 0.06f));
    MaterialRef rim = MaterialLibrary::shared(std::string("Wheel/") + style.templateName, style.rim);
    MaterialRef hub = MaterialLibrary::shared("Wheel/Hub", rgba(0.25f, 0.25f, 0.27f));
    shapes::cylinder(root, "Tyre", {0.f, 0.f, 0.f}, {1.f, kWidth, 1.f}, tyre, {0.f, 0.f, 90.f});
    shapes::cylinder(root, "Rim", {0.f, 0.f, 0.f}, {style.rimShare, kWidth + 0.02f, style.rimShare}, rim,
                     {0.f, 0.f, 90.f});
    shapes::cylinder(root, "Hub", {0.f, 0.f, 0.f}, {0.16f, kWidth + 0.04f, 0.16f}, hub, {0.f, 0.f, 90.f});
}
}  // namespace

std::span<const WheelStyle> wheelStyles() { return kWheels; }

const WheelStyle* wheelStyle(const std::string& templateName) {
    for (const WheelStyle& w : kWheels)
        if (templateName == w.templateName) return &w;
    return nullptr;
}

GameObject& addWheelIcon(GameObject& parent, const ui::Layout& layout, const WheelStyle& style) {
    GameObject& icon = ui::group(parent, "WheelIcon", layout);
    const float side = layout.size.x;
    // A disc of radius r as rows of rectangles about a pixel high, each as wide as the circle
    // at its middle, over a fainter one half a unit wider each side: the edge then fades over
    // a pixel as a drawn circle's does, instead of stepping.
    auto disc = [&](const char* name, Vec2 centre, float r, Rgba colour) {
        const int rows = std::max(3, static_cast<int>(std::ceil(r * 2.f / kRowHeight)));
        const float h = r * 2.f / static_cast<float>(rows);
        const Rgba edge{colour.r, colour.g, colour.b, colour.a * 0.45f};
        for (int i = 0; i < rows; ++i) {
            const float y = -r + h * (static_cast<float>(i) + 0.5f);
            const float half = std::sqrt(std::max(0.f, r * r - y * y));
            if (half <= 0.f) continue;
            ui::image(icon, name, ui::centered({centre.x, centre.y + y}, {half * 2.f + 1.f, h}), edge).raycastTarget =
                false;
            ui::image(icon, name, ui::centered({centre.x, centre.y + y}, {half * 2.f, h}), colour).raycastTarget =
                false;
        }
    };
    const float r = side * 0.5f;
    disc("Tyre", {0.f, 0.f}, r, rgba(0.06f, 0.06f, 0.07f));
    disc("Rim", {0.f, 0.f}, r * style.rimShare, style.rim);
    // Four holes between the spokes, darker than the rim, and the hub over them.
    const float hole = r * style.rimShare * 0.5f;
    const Rgba dark = rgba(style.rim.r * 0.35f, style.rim.g * 0.35f, style.rim.b * 0.35f);
    for (Vec2 d : {Vec2(1.f, 1.f), Vec2(-1.f, 1.f), Vec2(1.f, -1.f), Vec2(-1.f, -1.f)})
        disc("Hole", d * (hole * 0.72f), hole * 0.42f, dark);
    disc("Hub", {0.f, 0.f}, r * 0.16f, rgba(0.25f, 0.25f, 0.27f));
    return icon;
}

void registerWheelTemplates() {
    for (const WheelStyle& w : kWheels) Templates::add(w.templateName, [&w](GameObject& root) { buildWheel(root, w); });
}

}  // namespace bl::scenes
