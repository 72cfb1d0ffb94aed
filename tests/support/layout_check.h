#pragma once
// Whether the widgets a player can touch on a screen keep clear of each other and of the
// screen's edges, at the screen size given.
//
// The widgets counted are those a finger can use now (buttons and sliders that can be pressed,
// pointer triggers) and that are in sight: not under a solid, tap-stopping image drawn after
// them (the page over the menu, the lock over a level, the backdrop of a pop-up). Two of them
// sharing any area means a finger meant for one can land on the other; one reaching past an
// edge is cut off on that screen. Touching edges are fine.

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "tests/support/screen_check.h"

namespace bl::testing {

struct LayoutCheck {
    /// "path: why" for every overlap (once per pair) and every widget past an edge.
    std::vector<std::string> faults;
    /// How many widgets were in sight and compared.
    std::size_t widgets = 0;
};

inline LayoutCheck checkLayout(Scene& scene, Vec2 screenSize) {
    const std::vector<DrawnObject> drawn = drawnInOrder(scene.system<UiSystem>());
    auto touchable = [](const GameObject& o) {
        if (const Selectable* s = o.getComponent<Selectable>()) return s->canBePressed();
        const EventTrigger* t = o.getComponent<EventTrigger>();
        return t && t->enabled() && Canvas::shownOn(o);
    };

    struct Widget {
        std::string path;
        UiRect rect;
    };
    std::vector<Widget> widgets;
    LayoutCheck result;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const GameObject& o = *drawn[i].object;
        if (!touchable(o)) continue;
        if (hiddenByLater(drawn, i, screenSize)) continue;
        const UiRect rect = canvasRectOf(o, screenSize);
        const std::string path = screenPath(o);
        const Vec2 canvas = drawn[i].root->sizeFor(screenSize);
        // Half a unit of slack: layouts are sums of floats.
        constexpr float slack = 0.5f;
        if (rect.min.x < -slack || rect.min.y < -slack || rect.max.x > canvas.x + slack ||
            rect.max.y > canvas.y + slack)
            result.faults.push_back(path + ": leaves the screen (" + std::to_string(rect.min.x) + ", " +
                                    std::to_string(rect.min.y) + ") to (" + std::to_string(rect.max.x) + ", " +
                                    std::to_string(rect.max.y) + ") on " + std::to_string(canvas.x) + " x " +
                                    std::to_string(canvas.y));
        for (const Widget& w : widgets) {
            const float dx = std::min(rect.max.x, w.rect.max.x) - std::max(rect.min.x, w.rect.min.x);
            const float dy = std::min(rect.max.y, w.rect.max.y) - std::max(rect.min.y, w.rect.min.y);
            if (dx > slack && dy > slack) result.faults.push_back(path + ": overlaps " + w.path);
        }
        widgets.push_back({path, rect});
    }
    result.widgets = widgets.size();
    return result;
}

}  // namespace bl::testing
