#pragma once
// Authoring helpers, so a scene's screens read as a description of what is on them:
//
//     GameObject& menu = ui::canvas(scene, "MenuCanvas");
//     ui::text(menu, "Money", ui::at(ui::Anchor::TopRight, {-20, -20}, {300, 60}), "0", 36);
//     ui::button(menu, "Buy", ui::at(ui::Anchor::Bottom, {0, 40}, {260, 90}),
//                "Quelm_MainMenuHandler.BuyCar", {}, "BUY");
//
// Layout is in the canvas's reference units (1280 × 720); y grows upwards.

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text3d.h"

namespace bl::ui {

enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct Layout {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.f};
    Vec2 size{100.f, 100.f};  // sizeDelta: the size for point anchors, the inset for stretched ones
};

/// Pinned to a point of the parent (its corner, edge middle or centre), the widget's same
/// point at offset from it.
Layout at(Anchor anchor, Vec2 offset, Vec2 size);
Layout centered(Vec2 offset, Vec2 size);
/// Stretched over the parent, inset on every side.
Layout fill(float inset = 0.f);
Layout fill(float left, float bottom, float right, float top);
/// A fixed rectangle from the parent's bottom-left corner.
Layout rect(Vec2 min, Vec2 size);

/// Applies a layout to an object (adding its RectTransform when needed).
RectTransform& place(GameObject& object, const Layout& layout);

GameObject& canvas(Scene& scene, std::string name, int sortingOrder = 0);
/// An empty laid-out object (a page, a group to switch on and off); it does not stop taps.
GameObject& group(GameObject& parent, std::string name, const Layout& layout = fill());
/// A coloured backdrop; it stops taps to what is under it.
GameObject& panel(GameObject& parent, std::string name, const Layout& layout = fill(),
                  Rgba color = rgba(0.f, 0.f, 0.f, 0.6f));
Text& text(GameObject& parent, std::string name, const Layout& layout, std::string text, int fontSize = 24,
           Rgba color = colors::white, TextAnchor alignment = TextAnchor::MiddleCenter);
Image& image(GameObject& parent, std::string name, const Layout& layout, Rgba color = colors::white,
             std::string sprite = {});
/// A filled bar (nitro, replay progress).
Image& fillBar(GameObject& parent, std::string name, const Layout& layout, Rgba color, float fillAmount = 1.f,
               FillMethod method = FillMethod::Horizontal);

/// A button bound to "Class.operation" on the first such component in the scene, with an
/// optional label (a child text named "Text").
Button& button(GameObject& parent, std::string name, const Layout& layout, std::string operation, OperationArg arg = {},
               std::string label = {});
/// The same, bound to the component of the class on a given object.
Button& button(GameObject& parent, std::string name, const Layout& layout, std::string operation, GameObject& target,
               OperationArg arg = {}, std::string label = {});
Button& button(GameObject& parent, std::string name, const Layout& layout, std::string operation, Component& target,
               OperationArg arg = {}, std::string label = {});
/// Adds a further action to a button (they run in the order bound).
Button& also(Button& button, std::string operation, OperationArg arg = {});

/// A horizontal slider with a fill, value in 0 to 1. operation (optional) is run with the new
/// value on every change.
Slider& slider(GameObject& parent, std::string name, const Layout& layout, float value = 0.f,
               std::string operation = {}, bool interactable = true);

/// Pointer-down and pointer-up actions on a widget (either may be empty).
EventTrigger& pointerEvents(GameObject& widget, std::string downOperation, std::string upOperation);

/// Text in the world.
Text3D& text3d(GameObject& parent, std::string name, Vec3 position, std::string text, float characterSize = 0.1f,
               Rgba color = colors::white);
Text3D& text3d(Scene& scene, std::string name, Vec3 position, std::string text, float characterSize = 0.1f,
               Rgba color = colors::white);

}  // namespace bl::ui
