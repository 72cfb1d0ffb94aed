#pragma once
// Whether the buttons a player sees on a screen take a tap at their own centre.
//
// A button counts as seen unless an image drawn after it, solid enough to hide it (alpha 0.4
// or more) and stopping taps, covers the whole of it: a page over the menu, the lock over a
// level, the dimmed backdrop of a message box. A button seen even in part must be the one a
// touch at its centre presses; a see-through page that swallows the taps of what shows
// through it, or a neighbour reaching over its middle, is a fault.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace bl::testing {

struct ScreenCheck {
    /// "path: why" for every seen, interactable button that a touch at its centre misses.
    std::vector<std::string> faults;
    /// Paths of the buttons that were seen and checked.
    std::vector<std::string> checked;
};

inline std::string screenPath(const GameObject& o) {
    return o.parent() ? screenPath(*o.parent()) + "/" + o.name() : o.name();
}

inline ScreenCheck checkScreen(Scene& scene, Vec2 screenSize = kReferenceResolution) {
    UiSystem& ui = scene.system<UiSystem>();
    // Every shown object in drawing order: canvases lowest first, then the hierarchy.
    std::vector<const GameObject*> drawn;
    auto walk = [&](auto& self, const GameObject& o) -> void {
        if (!o.activeInHierarchy() || o.destroyRequested()) return;
        if (const Canvas* nested = o.getComponent<Canvas>(); nested && !nested->enabled()) return;
        drawn.push_back(&o);
        for (const GameObject* c : o.children()) self(self, *c);
    };
    for (const Canvas* c : ui.canvasesInDrawOrder()) walk(walk, c->gameObject());
    auto isWithin = [](const GameObject* o, const GameObject& root) {
        for (; o; o = o->parent())
            if (o == &root) return true;
        return false;
    };
    auto covers = [](const UiRect& outer, const UiRect& inner) {
        return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
               outer.max.y >= inner.max.y;
    };

    ScreenCheck result;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const GameObject& o = *drawn[i];
        Button* b = o.getComponent<Button>();
        if (!b || !b->canBePressed()) continue;
        const UiRect rect = canvasRectOf(o, screenSize);
        bool hidden = false;
        for (std::size_t j = i + 1; j < drawn.size() && !hidden; ++j) {
            const GameObject& above = *drawn[j];
            if (isWithin(&above, o)) continue;
            const Image* img = above.getComponent<Image>();
            if (!img || !img->raycastTarget || !img->enabled() || img->displayedColor().a < 0.4f) continue;
            // Canvases of one scene share the reference size, so their units compare directly.
            hidden = covers(canvasRectOf(above, screenSize), rect);
        }
        if (hidden) continue;
        const std::string path = screenPath(o);
        result.checked.push_back(path);
        const Vec2 centre = ui.drawnCentre(o, screenSize);
        const GameObject* taker = ui.tapTarget(centre, screenSize);
        if (taker == &o) continue;
        const Graphic* stop = ui.hitTest(centre, screenSize);
        result.faults.push_back(path + ": a touch at its centre goes to " +
                                (taker  ? screenPath(*taker)
                                 : stop ? screenPath(stop->gameObject()) + " (no button)"
                                        : std::string("nothing")));
    }
    return result;
}

}  // namespace bl::testing
