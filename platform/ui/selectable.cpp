/*
 * Derives one selection state from the widget's flags and moves the target graphic's tint towards
 * that state's colour. Setting a flag changes nothing on screen by itself: update compares the
 * wanted tint with fadeTo_ and starts a fade when they differ, while snapTint skips the fade.
 * canBePressed is a separate question that also looks at the object and its canvases.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace bl {

void Selectable::setInteractable(bool on) { interactable_ = on; }

void Selectable::setTargetGraphic(Graphic* graphic) {
    target_ = Ref<Graphic>(graphic);
    snapTint();
}

// The tint is left alone here; the next update sees the different colour and fades to it.
void Selectable::setColors(const ColorBlock& block) { colors_ = block; }

// The order is the priority: a widget that is both pressed and highlighted shows as Pressed, and
// one that is not interactable shows as Disabled whatever else is set.
SelectionState Selectable::state() const {
    if (!interactable_) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (highlighted_) return SelectionState::Highlighted;
    if (selected_) return SelectionState::Selected;
    return SelectionState::Normal;
}

Rgba Selectable::stateTint() const {
    Rgba c = colors_.normalColor;
    switch (state()) {
        case SelectionState::Normal: c = colors_.normalColor; break;
        case SelectionState::Highlighted: c = colors_.highlightedColor; break;
        case SelectionState::Pressed: c = colors_.pressedColor; break;
        case SelectionState::Selected: c = colors_.selectedColor; break;
        case SelectionState::Disabled: c = colors_.disabledColor; break;
    }
    return c * colors_.colorMultiplier;
}

bool Selectable::canBePressed(std::string* reason) const {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (!gameObject().activeInHierarchy()) return fail("it is hidden");
    if (!enabled()) return fail("it is switched off");
    if (!interactable_) return fail("it is not interactable");
    // shownOn is also false without a canvas, so this case is tested first to give the right
    // reason.
    if (!Canvas::of(gameObject())) return fail("it is on no canvas");
    if (!Canvas::shownOn(gameObject())) return fail("its canvas is switched off");
    return true;
}

void Selectable::snapTint() {
    fadeFrom_ = fadeTo_ = stateTint();
    // Marks the fade as finished, so update holds this tint instead of fading again.
    fadeTime_ = colors_.fadeDuration;
    if (Graphic* g = target_.get()) g->setTint(fadeTo_);
}

void Selectable::awake() {
    if (!target_) target_ = Ref<Graphic>(gameObject().getComponent<Graphic>());
}

void Selectable::onEnable() { snapTint(); }

// Clears the pointer state, so a widget hidden while pressed does not come back pressed.
void Selectable::onDisable() { pressed_ = highlighted_ = selected_ = false; }

void Selectable::update() {
    Graphic* g = target_.get();
    if (!g) return;
    Rgba want = stateTint();
    if (want != fadeTo_) {
        // Starts from the tint now on the graphic, so a state change in the middle of a fade
        // causes no jump.
        fadeFrom_ = g->tint();
        fadeTo_ = want;
        fadeTime_ = 0.f;
    }
    // Also keeps a zero duration out of the division below.
    if (colors_.fadeDuration <= 0.f) {
        g->setTint(fadeTo_);
        return;
    }
    // Real time: a paused game's menu still fades its buttons.
    fadeTime_ = std::min(fadeTime_ + engine().time().unscaledDeltaTime, colors_.fadeDuration);
    g->setTint(glm::mix(fadeFrom_, fadeTo_, fadeTime_ / colors_.fadeDuration));
}

}  // namespace bl
