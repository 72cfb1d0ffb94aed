/*
 * Converts between screen size and canvas units, and finds the canvases an object sits under by
 * walking up its parents. The canvas size is the screen divided by the scale factor, so layout and
 * drawing agree as long as both use the same screen size. A canvas joins the UI system while
 * enabled and leaves it when disabled.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/render_device.h"
#include "platform/ui/ui_system.h"

namespace bl {

float Canvas::scaleFactor(Vec2 screen) const {
    // Written as negated comparisons so that NaN sizes also end here, before a division or
    // logarithm can spread them.
    if (!(screen.x > 0.f) || !(screen.y > 0.f) || !(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f))
        return 1.f;
    // A 2400 × 1080 screen has ratios 1.875 and 1.5; the smaller gives a canvas of 1600 × 720
    // units.
    if (fitReferenceInside) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending in log space keeps the scale of a screen twice as wide and half as tall at 1.
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(w + (h - w) * match);
}

Vec2 Canvas::sizeFor(Vec2 screen) const {
    if (!(screen.x > 0.f) || !(screen.y > 0.f)) return referenceResolution;
    return screen / scaleFactor(screen);
}

Vec2 Canvas::size() const { return sizeFor(currentScreenSize()); }

Canvas* Canvas::of(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

Canvas* Canvas::rootOf(const GameObject& object) {
    Canvas* root = nullptr;
    // The walk goes on to the top and overwrites root, so the last canvas found is the outermost.
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) root = c;
    return root;
}

bool Canvas::shownOn(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    // Stays false when no canvas is found, so an object outside every canvas does not count as
    // shown.
    bool any = false;
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>()) {
            if (!c->enabled()) return false;
            any = true;
        }
    return any;
}

void Canvas::onEnable() { scene().system<UiSystem>().add(*this); }

void Canvas::onDisable() {
    if (auto* ui = scene().findSystem<UiSystem>()) ui->remove(*this);
}

Vec2 currentScreenSize() {
    Engine* e = Engine::current();
    if (!e) return kReferenceResolution;
    if (auto* r = e->findService<RenderService>()) return r->screenSize();
    return kReferenceResolution;
}

}  // namespace bl
