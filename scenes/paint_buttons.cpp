#include "scenes/paint_buttons.h"

#include "paint/paint_appliers.h"
#include "paint/paint_row_look.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "scenes/paint_schemes.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

}  // namespace

void addPaintButtons(GameObject& parent, const ui::Layout& layout, Component& target,
                     const std::array<std::string, 5>& operations, PaintedVehicle vehicle) {
    GameObject& row = ui::group(parent, "PaintButtons", layout);
    // Square swatches as tall as the row, after a sample half as wide again.
    const float side = layout.size.y;
    const float sampleWidth = side * 1.4f;
    // The sample: a button only to carry the colour; a tap on it does nothing.
    Button& sample = ui::button(row, "PaintSample", at(Anchor::Left, {0.f, 0.f}, {sampleWidth, side}), operations[0],
                                target, {}, "PAINT");
    sample.onClick.clear();
    // Shrinks rather than break the word where a phone's browser raises small captions.
    if (Text* label = sample.gameObject().getComponentInChildren<Text>(true)) {
        label->fontSize = 18;
        label->bestFit = true;
    }
    auto* look = row.addComponentWith<PaintRowLook>([&](PaintRowLook& l) {
        l.vehicle = std::move(vehicle);
        l.sample = &sample;
        for (int k = 0; k < kPaintSchemesPerVariant; ++k)
            l.schemeColours[static_cast<std::size_t>(k)] = paintSchemeColour(k);
    });
    for (int k = 0; k < kPaintSchemesPerVariant; ++k) {
        const Rgba colour = paintSchemeColour(k);
        Button& swatch =
            ui::button(row, std::string("Paint") + paintSchemeName(k),
                       at(Anchor::Left, {sampleWidth + 8.f + (side + 6.f) * static_cast<float>(k), 0.f}, {side, side}),
                       operations[static_cast<std::size_t>(k)], target);
        swatch.gameObject().getComponent<Image>()->color = colour;
        auto* recolour = swatch.gameObject().addComponentWith<BUTTONCOLORCHANGE>([&](BUTTONCOLORCHANGE& c) {
            c.wantedcolor = colour;
            c.button1 = &sample;
        });
        swatch.onClick.emplace_back("BUTTONCOLORCHANGE.changebuttoncolor", *recolour);
        if (k == 0) {
            look->ownSwatch = &swatch;
            look->ownRecolour = recolour;
        }
    }
}

}  // namespace bl::scenes
