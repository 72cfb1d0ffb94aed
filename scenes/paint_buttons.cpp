#include "scenes/paint_buttons.h"

#include "paint/paint_appliers.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "scenes/paint_schemes.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

/// Keeps the row true to the vehicle it paints: the first swatch in the vehicle's own paint,
/// the sample in the scheme stored for it. Looked at every frame, changed only on a change.
class PaintRowLook : public Component {
    BL_COMPONENT(PaintRowLook)
public:
    PaintedVehicle vehicle;
    Ref<Button> sample;
    Ref<Button> ownSwatch;
    Ref<BUTTONCOLORCHANGE> ownRecolour;

protected:
    void update() override {
        GameObject* v = scene().findWithTag(vehicle.tag);
        if (!v) return;
        if (v != of_.get()) {
            of_ = Ref<GameObject>(v);
            slot_ = vehicle.slotOf(v->name());
            ownPaint_ = vehicle.ownPaintOf(v->name());
        }
        const Rgba own = ownPaint_ ? ownPaint_->color() : paintSchemeColour(0);
        if (own != shownOwn_) {
            shownOwn_ = own;
            if (Button* b = ownSwatch.get())
                if (Graphic* g = b->targetGraphic()) g->color = own;
            if (BUTTONCOLORCHANGE* c = ownRecolour.get()) c->wantedcolor = own;
            shownScheme_ = -1;
        }
        const int scheme = paint::checkedScheme(slot_, paint::storedScheme(slot_));
        if (scheme == shownScheme_) return;
        shownScheme_ = scheme;
        if (Button* s = sample.get()) recolour(*s, scheme == 0 ? own : paintSchemeColour(scheme));
    }

private:
    /// The sample's look, as a paint button's press sets it (its colour set, over its white).
    static void recolour(Button& b, Rgba colour) {
        ColorBlock colours = b.colors();
        colours.normalColor = colour;
        colours.highlightedColor = colour;
        colours.pressedColor = colour;
        b.setColors(colours);
    }

    Ref<GameObject> of_;
    paint::Slot slot_ = paint::Slot::D;
    MaterialRef ownPaint_;
    Rgba shownOwn_{-1.f, -1.f, -1.f, -1.f};
    int shownScheme_ = -1;
};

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
    if (Text* label = sample.gameObject().getComponentInChildren<Text>(true)) label->fontSize = 18;
    auto* look = row.addComponentWith<PaintRowLook>([&](PaintRowLook& l) {
        l.vehicle = std::move(vehicle);
        l.sample = &sample;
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
