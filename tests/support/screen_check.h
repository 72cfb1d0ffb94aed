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

/// A shown object and the canvas it is drawn on.
struct DrawnObject {
    const GameObject* object;
    const Canvas* root;
};

/// Every shown object in drawing order: canvases lowest first, then the hierarchy.
inline std::vector<DrawnObject> drawnInOrder(const UiSystem& ui) {
    std::vector<DrawnObject> drawn;
    auto walk = [&](auto& self, const GameObject& o, const Canvas* root) -> void {
        if (!o.activeInHierarchy() || o.destroyRequested()) return;
        if (const Canvas* nested = o.getComponent<Canvas>(); nested && !nested->enabled()) return;
        drawn.push_back({&o, root});
        for (const GameObject* c : o.children()) self(self, *c, root);
    };
    for (const Canvas* c : ui.canvasesInDrawOrder()) walk(walk, c->gameObject(), c);
    return drawn;
}

/// Whether drawn[i] is out of sight: an image drawn after it (not its own child), solid enough
/// to hide it (alpha 0.4 or more) and stopping taps, covers the whole of it.
inline bool hiddenByLater(const std::vector<DrawnObject>& drawn, std::size_t i, Vec2 screenSize) {
    const GameObject& o = *drawn[i].object;
    const UiRect rect = canvasRectOf(o, screenSize);
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
        const GameObject& above = *drawn[j].object;
        bool inside = false;
        for (const GameObject* p = &above; p && !inside; p = p->parent()) inside = p == &o;
        if (inside) continue;
        const Image* img = above.getComponent<Image>();
        if (!img || !img->raycastTarget || !img->enabled() || img->displayedColor().a < 0.4f) continue;
        // Canvases of one scene share the reference size, so their units compare directly.
        const UiRect r = canvasRectOf(above, screenSize);
        if (r.min.x <= rect.min.x && r.min.y <= rect.min.y && r.max.x >= rect.max.x && r.max.y >= rect.max.y)
            return true;
    }
    return false;
}

inline ScreenCheck checkScreen(Scene& scene, Vec2 screenSize = kReferenceResolution) {
    UiSystem& ui = scene.system<UiSystem>();
    const std::vector<DrawnObject> drawn = drawnInOrder(ui);
    ScreenCheck result;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const GameObject& o = *drawn[i].object;
        Button* b = o.getComponent<Button>();
        if (!b || !b->canBePressed()) continue;
        if (hiddenByLater(drawn, i, screenSize)) continue;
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
