#pragma once
// Layout of a widget inside its parent: anchors (fractions of the parent's rectangle), a pivot
// and offsets, in the canvas's reference units (1280 × 720, scaled to the screen), so one
// layout fits a phone and a desktop window. The rules are the usual ones: the widget's size
// is the anchored span of the parent plus sizeDelta, and its pivot sits at the anchor point
// plus anchoredPosition.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace bl {

/// An axis-aligned rectangle; y grows upwards.
struct UiRect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
    BL_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.f};
    Vec2 sizeDelta{100.f, 100.f};

    /// Sets the size along the anchored span (the usual "width and height" of a fixed widget).
    void setSize(Vec2 size) { sizeDelta = size - (anchorMax - anchorMin) * parentSize(); }

    /// The rectangle within the parent rectangle given.
    UiRect rectIn(const UiRect& parent) const;
    /// The rectangle in canvas units (walking up to the canvas) on a screen of that size; the
    /// whole canvas for an object with no canvas above it.
    UiRect canvasRect(Vec2 screenSize) const;
    /// The same on the current screen.
    UiRect canvasRect() const;

private:
    Vec2 parentSize() const;
};

/// The canvas-unit rectangle of any object under a canvas on a screen of that size: its own
/// layout, or its parent's rectangle when it has no RectTransform.
UiRect canvasRectOf(const GameObject& object, Vec2 screenSize);
/// The same on the current screen.
UiRect canvasRectOf(const GameObject& object);

}  // namespace bl
