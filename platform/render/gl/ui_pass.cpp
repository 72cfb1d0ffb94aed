/*
 * Lays out the scene's interface and its world-space text as quads in a QuadBatch the caller owns.
 * Canvas objects are walked depth first: rectangles stay in the canvas's reference units on the
 * way down and are multiplied by its scale only where quads are emitted. World texts are laid out
 * in font pixels around the origin, then carried into the world by a matrix. Both paths mark the
 * batch before adding quads and transform what was added since, so order within the batch matters.
 * Nothing here flushes it.
 */
#include "platform/render/gl/ui_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text3d.h"
#include "platform/ui/ui_system.h"

namespace bl::gl {
namespace {

// The part of an image's rectangle a fill shows. Radial fills are drawn as horizontal ones.
UiRect filledPart(const Image& image, UiRect r) {
    if (image.type != ImageType::Filled) return r;
    const float t = image.fillAmount();
    const Vec2 size = r.size();
    if (image.fillMethod == FillMethod::Vertical) {
        // Origin 1 keeps the top edge and moves the bottom; any other value grows from the bottom.
        // With y from 100 to 300 and a fill of 0.25, that gives 250 to 300 or 100 to 150.
        if (image.fillOrigin == 1)
            r.min.y = r.max.y - size.y * t;
        else
            r.max.y = r.min.y + size.y * t;
    } else {
        if (image.fillOrigin == 1)
            r.min.x = r.max.x - size.x * t;
        else
            r.max.x = r.min.x + size.x * t;
    }
    return r;
}

}  // namespace

void UiPass::addCanvases(const UiSystem& ui, Vec2 screen, QuadBatch& batch) {
    // The count restarts with each call, so it covers one pass over the canvases; world texts are
    // not added to it.
    widgets_ = 0;
    for (const Canvas* canvas : ui.canvasesInDrawOrder()) {
        const float scale = canvas->scaleFactor(screen);
        const UiRect root{Vec2(0.f), canvas->sizeFor(screen)};
        addObject(canvas->gameObject(), root, scale, batch, true);
    }
}

void UiPass::addObject(const GameObject& object, const UiRect& parentRect, float scale, QuadBatch& batch, bool isRoot) {
    // Returning here drops the whole subtree, since children are reached only through this call; a
    // disabled nested canvas does the same below.
    if (!object.activeInHierarchy() || object.destroyRequested()) return;
    const Canvas* canvas = object.getComponent<Canvas>();
    if (canvas && !canvas->enabled()) return;
    UiRect rect = parentRect;
    // The root canvas is the whole reference area; anything under it follows its own layout.
    if (!isRoot)
        if (const auto* rt = object.getComponent<RectTransform>()) rect = rt->rectIn(parentRect);
    // Children are handed the unscaled rect, not this one, otherwise the scale would be applied
    // again at each level.
    const UiRect px{rect.min * scale, rect.max * scale};
    // A turned widget (a gauge's needle) turns with everything under it about its pivot.
    const Quat turn = object.transform().localRotation();
    // w is the cosine of half the angle, so turns under about half a degree count as none. The
    // absolute value is needed because q and -q are the same rotation.
    const bool turned = !isRoot && std::abs(turn.w) < 0.99999f;
    // Taken before the object's own quads and its children's, so a turn covers both; a turned
    // child is already turned when its parent's turn is applied on top.
    const std::size_t first = batch.mark();

    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get())) {
            const UiRect part = filledPart(*image, px);
            batch.rect(part.min, part.max, image->displayedColor());
            ++widgets_;
        } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
            TextStyle style;
            style.pixelSize =
                std::max(static_cast<float>(std::max(text->fontSize, 1)) * scale, Text::minimumPixelSize());
            style.alignment = text->alignment;
            style.color = text->displayedColor();
            style.bestFit = text->bestFit;
            style.bold = text->bold;
            // Added before the text so it lies beneath, and down to the right since y points up.
            // The offset is 2 pixels up to a 40 pixel font, then 5%: 3 pixels at 60. Its alpha
            // follows the text's, so both fade together.
            if (text->shadow) {
                TextStyle dark = style;
                dark.color = Rgba(0.f, 0.f, 0.f, 0.75f * style.color.a);
                const Vec2 offset = Vec2(1.f, -1.f) * std::max(2.f, style.pixelSize * 0.05f);
                batch.text(text->text, px.min + offset, px.max + offset, dark);
            }
            batch.text(text->text, px.min, px.max, style);
            ++widgets_;
        }
    }
    for (const GameObject* child : object.children()) addObject(*child, rect, scale, batch, false);
    if (turned) {
        Vec2 pivot = px.center();
        // The pivot is a fraction of the rectangle: (0.5, 0) turns about the middle of the bottom
        // edge.
        if (const auto* rt = object.getComponent<RectTransform>()) pivot = px.min + px.size() * rt->pivot;
        const Vec3 at(pivot, 0.f);
        batch.transformSince(first,
                             glm::translate(Mat4(1.f), at) * glm::mat4_cast(turn) * glm::translate(Mat4(1.f), -at));
    }
}

void UiPass::addWorldTexts(const UiSystem& ui, QuadBatch& batch) {
    for (const Text3D* t : ui.worldTexts()) {
        if (!t->isVisible() || t->text.empty()) continue;
        const float px = static_cast<float>(std::max(t->fontSize, 1));
        // Laid out in font pixels around the origin, then one pixel is characterSize / 10 world
        // units, readable from a camera looking along the text's forward axis.
        const float width = batch.font().measure(t->text, px) + px;
        // The half width is the full measured width plus one font size, so the box has room to
        // spare on either side of the text.
        const Vec2 half(width, px * 8.f);
        const std::size_t first = batch.mark();
        TextStyle style;
        style.pixelSize = px;
        style.alignment = t->anchor;
        style.color = t->color;
        style.wrap = false;
        // The anchor names the point of the text that sits at the transform.
        Vec2 min = -half, max = half;
        // Each switch slides the box along one axis until the anchored edge lies on the origin;
        // centred anchors keep it symmetric. With a width of 120, a left anchor gives x from 0 to
        // 240. The same anchor is the style's alignment, which is why the edge has to be at zero.
        switch (t->anchor) {
            case TextAnchor::UpperLeft:
            case TextAnchor::MiddleLeft:
            case TextAnchor::LowerLeft:
                min.x = 0.f;
                max.x = 2.f * half.x;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
            case TextAnchor::LowerRight:
                min.x = -2.f * half.x;
                max.x = 0.f;
                break;
            default: break;
        }
        switch (t->anchor) {
            case TextAnchor::UpperLeft:
            case TextAnchor::UpperCenter:
            case TextAnchor::UpperRight:
                min.y = -2.f * half.y;
                max.y = 0.f;
                break;
            case TextAnchor::LowerLeft:
            case TextAnchor::LowerCenter:
            case TextAnchor::LowerRight:
                min.y = 0.f;
                max.y = 2.f * half.y;
                break;
            default: break;
        }
        if (batch.text(t->text, min, max, style) == 0) continue;
        // At a characterSize of 1 a 20 pixel font is 2 units high before the object's own scale,
        // as the matrix below shrinks first and then places.
        const float unit = t->characterSize / 10.f;
        batch.transformSince(first, t->transform().localToWorld() * glm::scale(Mat4(1.f), Vec3(unit, unit, unit)));
    }
}

}  // namespace bl::gl
