/*
 * Compares the vehicle's paint with what the row last showed and touches the buttons only on a
 * difference. Each update settles the vehicle first, then its own colour, then its stored scheme,
 * because each step uses the one before.
 */
#include "paint/paint_row_look.h"

#include "paint/paint_appliers.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace bl {
namespace {

/// The sample's look, as a paint button's press sets it (its colour set, over its white).
void recolour(Button& b, Rgba colour) {
    // Starts from the button's current block, so the members not set here carry over.
    ColorBlock colours = b.colors();
    colours.normalColor = colour;
    colours.highlightedColor = colour;
    colours.pressedColor = colour;
    b.setColors(colours);
}

}  // namespace

void PaintRowLook::update() {
    if (!vehicle.slotOf || !vehicle.ownPaintOf) return;
    GameObject* v = scene().findWithTag(vehicle.tag);
    if (!v) return;
    if (v != of_.get()) {
        of_ = Ref<GameObject>(v);
        slot_ = vehicle.slotOf(v->name());
        ownPaint_ = vehicle.ownPaintOf(v->name());
    }
    const Rgba own = ownPaint_ ? ownPaint_->color() : schemeColours[0];
    // shownOwn_ starts at -1 in each channel, so the first ordinary colour counts as a change.
    if (own != shownOwn_) {
        shownOwn_ = own;
        if (Button* b = ownSwatch.get())
            if (Graphic* g = b->targetGraphic()) g->color = own;
        if (BUTTONCOLORCHANGE* c = ownRecolour.get()) c->wantedcolor = own;
        // Forces the sample to be recoloured below even if the scheme number is unchanged, as
        // scheme 0 shows the own colour.
        shownScheme_ = -1;
    }
    const int scheme = paint::checkedScheme(slot_, paint::storedScheme(slot_));
    if (scheme == shownScheme_) return;
    shownScheme_ = scheme;
    if (Button* s = sample.get()) recolour(*s, scheme == 0 ? own : schemeColours[static_cast<std::size_t>(scheme)]);
}

}  // namespace bl
