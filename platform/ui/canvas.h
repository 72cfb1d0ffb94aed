#pragma once
// A canvas: the root of a screen of widgets. Switching it off hides and disables everything on
// it; its sort order puts it above (higher) or below other canvases.
//
// Layout is in reference units: the canvas is 1280 × 720 units at that screen size and is
// scaled with the screen so the whole reference layout fits inside it: a wide phone gets room at
// the sides, a square window above and below, and anchored widgets keep to their corners.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/rect_transform.h"

namespace bl {

inline constexpr Vec2 kReferenceResolution{1280.f, 720.f};

class Canvas : public Component {
    BL_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    Vec2 referenceResolution = kReferenceResolution;
    /// 0 scales with the width, 1 with the height, between blends them.
    float matchWidthOrHeight = 0.5f;
    /// On: the scale is the smaller of the width and height ratios, so the whole reference
    /// layout fits any screen (a 20:9 phone gets room at the sides, 4:3 above and below) and
    /// nothing authored for 16:9 is pushed off or over another widget. Off: the blend above.
    bool fitReferenceInside = true;

    /// Pixels per reference unit on a screen of that size.
    float scaleFactor(Vec2 screenSize) const;
    /// The canvas rectangle in its units for a screen of that size.
    Vec2 sizeFor(Vec2 screenSize) const;
    /// The canvas size for the current screen (the render device's size).
    Vec2 size() const;

    /// Screen pixels (origin bottom-left) of a point in canvas units, and back.
    Vec2 toScreen(Vec2 canvasPoint, Vec2 screenSize) const { return canvasPoint * scaleFactor(screenSize); }
    Vec2 fromScreen(Vec2 screenPoint, Vec2 screenSize) const { return screenPoint / scaleFactor(screenSize); }
    UiRect toScreen(const UiRect& r, Vec2 screenSize) const {
        return {toScreen(r.min, screenSize), toScreen(r.max, screenSize)};
    }

    /// The nearest canvas at or above the object (enabled or not), or null.
    static Canvas* of(const GameObject& object);
    /// The outermost canvas above the object: the one whose order and size count.
    static Canvas* rootOf(const GameObject& object);
    /// Every canvas from the object up is enabled and the object is active.
    static bool shownOn(const GameObject& object);

protected:
    void onEnable() override;
    void onDisable() override;
};

/// The screen size the UI lays out against now (the render device's).
Vec2 currentScreenSize();

}  // namespace bl
