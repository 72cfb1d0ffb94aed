/*
 * Computes a widget's rectangle by climbing to its canvas and applying each parent's layout on the
 * way back down. Nothing is cached, so a moved parent shows in the next call.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace bl {

// With a 1280 × 720 parent, anchors and pivot at (1, 1), position (-20, -20) and sizeDelta (200,
// 80), the pivot lands at (1260, 700) and the rectangle runs from (1060, 620) to there.
UiRect RectTransform::rectIn(const UiRect& parent) const {
    Vec2 psize = parent.size();
    Vec2 aMin = parent.min + psize * anchorMin;
    Vec2 aMax = parent.min + psize * anchorMax;
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 pivotAt = glm::mix(aMin, aMax, pivot) + anchoredPosition;
    Vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

UiRect RectTransform::canvasRect(Vec2 screenSize) const { return canvasRectOf(gameObject(), screenSize); }

UiRect RectTransform::canvasRect() const { return canvasRectOf(gameObject()); }

Vec2 RectTransform::parentSize() const {
    const GameObject* parent = gameObject().parent();
    // Without a parent the span is zero, so setSize stores the size unchanged.
    return parent ? canvasRectOf(*parent).size() : Vec2(0.f);
}

UiRect canvasRectOf(const GameObject& object) { return canvasRectOf(object, currentScreenSize()); }

UiRect canvasRectOf(const GameObject& object, Vec2 screenSize) {
    const GameObject* parent = object.parent();
    // A canvas is the whole reference area; nested canvases follow their parent's layout.
    if (!parent || !Canvas::of(*parent)) {
        if (const Canvas* c = object.getComponent<Canvas>()) return {Vec2(0.f), c->sizeFor(screenSize)};
        return {Vec2(0.f), kReferenceResolution};
    }
    UiRect parentRect = canvasRectOf(*parent, screenSize);
    if (const RectTransform* rt = object.getComponent<RectTransform>()) return rt->rectIn(parentRect);
    return parentRect;
}

}  // namespace bl
