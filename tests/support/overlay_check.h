#pragma once
// Whether what a screen lays over something else stands clear of it: a box (a pop-up, a menu
// column, a settings page) drawn over a text or a widget that is not its own must have a dimmed
// backdrop between them, covering the whole screen, and must itself be solid enough that what
// lies under it does not read through. A box that does not is the "KNOCKED OUT" read through
// "NO RESTART HERE", the lights button drawn over the pause menu, the run's totals showing
// through its settings.
//
// A box is a shown image that stops taps, is not a button, and is not see-through (alpha 0.4 or
// more); a box inside a widget group that covers part of the same group (the lock over a
// level's card) is part of that widget, not laid over it. What it is laid over is a shown text with words in it, or a
// widget a finger can use, drawn before it. A text and a box overlap when their rectangles share area; a text's
// rectangle is its lines as they are set (wrapped to its box, placed by its alignment), not
// the whole box it may sit in. A box that is solid and covers the whole of what is under it
// simply hides it. Last, no text may share area with a button that is not its own.

#include <string>
#include <vector>

#include "platform/ui/event_trigger.h"
#include "platform/ui/selectable.h"
#include "tests/support/screen_check.h"
#include "tests/support/text_fit.h"

namespace bl::testing {

/// Solid enough that nothing under it reads through.
inline constexpr float kSolidOverlay = 0.95f;

/// The part of a text's box its lines take, as the renderer sets them.
inline UiRect textInk(const Text& t, Vec2 screenSize, const gl::Font& font = gameFont()) {
    UiRect rect = canvasRectOf(t.gameObject(), screenSize);
    if (!font.loaded()) return rect;
    const float w = rect.max.x - rect.min.x;
    const float px = static_cast<float>(t.fontSize);
    std::vector<gl::TextLine> lines;
    font.wrap(t.text, px, w, lines);
    float widest = 0.f;
    for (const gl::TextLine& line : lines) widest = std::max(widest, line.width);
    const float h = std::min(rect.max.y - rect.min.y, font.lineHeight(px) * static_cast<float>(lines.size()));
    const int a = static_cast<int>(t.alignment);
    const int column = a % 3, row = a / 3;  // upper/middle/lower by left/centre/right
    const float x0 = column == 0   ? rect.min.x
                     : column == 1 ? (rect.min.x + rect.max.x - widest) / 2.f
                                   : rect.max.x - widest;
    // Canvas units grow up from the bottom: upper lines hang from max.y.
    const float y0 = row == 0 ? rect.max.y - h : row == 1 ? (rect.min.y + rect.max.y - h) / 2.f : rect.min.y;
    return {{x0, y0}, {x0 + std::min(widest, w), y0 + h}};
}

inline std::vector<std::string> overlayFaults(Scene& scene, Vec2 screenSize) {
    const std::vector<DrawnObject> drawn = drawnInOrder(scene.system<UiSystem>());
    auto within = [](const GameObject& o, const GameObject& ancestor) {
        for (const GameObject* p = &o; p; p = p->parent())
            if (p == &ancestor) return true;
        return false;
    };
    auto fullScreen = [&](const DrawnObject& d) {
        const UiRect r = canvasRectOf(*d.object, screenSize);
        const Vec2 canvas = d.root->sizeFor(screenSize);
        return r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= canvas.x - 0.5f && r.max.y >= canvas.y - 0.5f;
    };
    auto box = [](const GameObject& o) -> const Image* {
        const Image* img = o.getComponent<Image>();
        if (!img || !img->enabled() || !img->raycastTarget || o.getComponent<Selectable>()) return nullptr;
        return img->displayedColor().a >= 0.4f ? img : nullptr;
    };
    auto dim = [&](const DrawnObject& d) {
        const Image* img = box(*d.object);
        return img && img->displayedColor().a >= 0.3f && fullScreen(d);
    };
    // What a box can be laid over: words, or a widget a finger can use.
    struct Under {
        std::size_t at;
        UiRect rect;
    };
    std::vector<Under> under;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const GameObject& o = *drawn[i].object;
        if (const Text* t = o.getComponent<Text>();
            t && t->enabled() && t->color.a > 0.05f && t->text.find_first_not_of(" \n") != std::string::npos)
            under.push_back({i, textInk(*t, screenSize)});
        else if (const Selectable* s = o.getComponent<Selectable>(); s && s->canBePressed())
            under.push_back({i, canvasRectOf(o, screenSize)});
    }

    std::vector<std::string> faults;
    for (std::size_t j = 0; j < drawn.size(); ++j) {
        const DrawnObject& over = drawn[j];
        const Image* img = box(*over.object);
        if (!img || fullScreen(over)) continue;
        const UiRect r = canvasRectOf(*over.object, screenSize);
        for (const Under& u : under) {
            if (u.at >= j) break;
            const GameObject& beneath = *drawn[u.at].object;
            if (within(beneath, *over.object) || within(*over.object, beneath)) continue;
            // A cover inside one widget (the lock over a level's card) belongs to it.
            if (const GameObject* group = over.object->parent();
                group && !group->getComponent<Canvas>() && within(beneath, *group))
                continue;
            const float dx = std::min(r.max.x, u.rect.max.x) - std::max(r.min.x, u.rect.min.x);
            const float dy = std::min(r.max.y, u.rect.max.y) - std::max(r.min.y, u.rect.min.y);
            if (dx <= 1.f || dy <= 1.f) continue;
            bool dimmed = false;
            for (std::size_t k = u.at + 1; k < j && !dimmed; ++k) dimmed = dim(drawn[k]);
            const bool hidden = img->displayedColor().a >= kSolidOverlay && r.min.x <= u.rect.min.x &&
                                r.min.y <= u.rect.min.y && r.max.x >= u.rect.max.x && r.max.y >= u.rect.max.y;
            if (!dimmed && !hidden)
                faults.push_back(screenPath(*over.object) + ": laid over " + screenPath(beneath) +
                                 " with no dimmed backdrop between them");
            else if (!hidden && img->displayedColor().a < kSolidOverlay)
                faults.push_back(screenPath(beneath) + ": reads through " + screenPath(*over.object) + " (alpha " +
                                 std::to_string(img->displayedColor().a) + ")");
        }
    }
    // Words a button is drawn over, or that run over a button, are cut: the description under
    // BACK. A button's own texts are its label; what a dimmed backdrop or a solid box lies
    // between is on another layer of the screen.
    auto dimBetween = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = std::min(a, b) + 1; k < std::max(a, b); ++k)
            if (dim(drawn[k])) return true;
        return false;
    };
    for (const Under& t : under) {
        const GameObject& words = *drawn[t.at].object;
        if (!words.getComponent<Text>() || hiddenByLater(drawn, t.at, screenSize)) continue;
        for (const Under& w : under) {
            const GameObject& widget = *drawn[w.at].object;
            if (!widget.getComponent<Selectable>() || within(words, widget)) continue;
            if (hiddenByLater(drawn, w.at, screenSize) || dimBetween(t.at, w.at)) continue;
            const float dx = std::min(t.rect.max.x, w.rect.max.x) - std::max(t.rect.min.x, w.rect.min.x);
            const float dy = std::min(t.rect.max.y, w.rect.max.y) - std::max(t.rect.min.y, w.rect.min.y);
            if (dx > 1.f && dy > 1.f) faults.push_back(screenPath(words) + ": runs under " + screenPath(widget));
        }
    }
    return faults;
}

}  // namespace bl::testing
