/*
 * Builds widgets in a scene from single calls: most helpers create a child object, place it by a
 * Layout and add the components it needs. at, fill and rect only compute Layout values; place
 * copies them into a RectTransform. Operations are checked by name as they are bound, but an
 * unknown one only logs a warning and the widget is still made. The helpers return references, so
 * the caller can adjust the result further.
 */
#include "platform/ui/ui_authoring.h"

#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace bl::ui {
namespace {
// Fractions of the parent's rectangle; y grows upwards, so the top edge is 1.
Vec2 anchorPoint(Anchor a) {
    switch (a) {
        case Anchor::TopLeft: return {0.f, 1.f};
        case Anchor::Top: return {0.5f, 1.f};
        case Anchor::TopRight: return {1.f, 1.f};
        case Anchor::Left: return {0.f, 0.5f};
        case Anchor::Center: return {0.5f, 0.5f};
        case Anchor::Right: return {1.f, 0.5f};
        case Anchor::BottomLeft: return {0.f, 0.f};
        case Anchor::Bottom: return {0.5f, 0.f};
        case Anchor::BottomRight: return {1.f, 0.f};
    }
    return {0.5f, 0.5f};
}

GameObject& child(GameObject& parent, std::string name, const Layout& layout) {
    GameObject& o = parent.scene().createObject(std::move(name), &parent);
    place(o, layout);
    return o;
}

// The binding is kept even when the check fails; running it later logs an error and does nothing.
void checkOperation(const std::string& operation, const GameObject& widget) {
    if (!Operations::find(operation))
        log::warning("Widget " + widget.name() + " is bound to " + operation + ", which no component offers");
}

Button& makeButton(GameObject& parent, std::string name, const Layout& layout, BoundAction action, std::string label) {
    GameObject& o = child(parent, std::move(name), layout);
    Image* img = o.addComponent<Image>();
    Button* b = o.addComponent<Button>();
    b->setTargetGraphic(img);
    // The check comes before the move below, which leaves action without a usable name.
    checkOperation(action.operation(), o);
    b->onClick.push_back(std::move(action));
    // The label is a child stretched over the whole button. Texts are not raycast targets, so a
    // tap on the label still reaches the button's image.
    if (!label.empty()) text(o, "Text", fill(), std::move(label), 28, colors::black);
    return *b;
}
}  // namespace

Layout at(Anchor anchor, Vec2 offset, Vec2 size) {
    Vec2 p = anchorPoint(anchor);
    // Both anchors and the pivot share one point, so the offset runs from the parent's corner to
    // the same corner of the widget. TopRight with offset (-20, -20) leaves a margin of 20 units
    // on both sides.
    return {p, p, p, offset, size};
}

Layout centered(Vec2 offset, Vec2 size) { return at(Anchor::Center, offset, size); }

Layout fill(float inset) { return fill(inset, inset, inset, inset); }

// In a parent 200 wide, left 10 and right 30 give a size of -40 and a position of -10: the box is
// 160 wide, centred at 90, and spans 10 to 170.
Layout fill(float left, float bottom, float right, float top) {
    // Stretched: sizeDelta is minus the insets, the pivot offset centres the inset box.
    Vec2 size{-(left + right), -(bottom + top)};
    Vec2 position{(left - right) * 0.5f, (bottom - top) * 0.5f};
    return {Vec2(0.f), Vec2(1.f), Vec2(0.5f), position, size};
}

// Anchors and pivot sit at the parent's bottom-left, so min is the widget's lower-left corner
// measured from there.
Layout rect(Vec2 min, Vec2 size) { return {Vec2(0.f), Vec2(0.f), Vec2(0.f), min, size}; }

RectTransform& place(GameObject& object, const Layout& layout) {
    RectTransform* rt = object.getComponent<RectTransform>();
    // An existing RectTransform is reused, so calling this again on an object replaces its layout.
    if (!rt) rt = object.addComponent<RectTransform>();
    rt->anchorMin = layout.anchorMin;
    rt->anchorMax = layout.anchorMax;
    rt->pivot = layout.pivot;
    rt->anchoredPosition = layout.position;
    rt->sizeDelta = layout.size;
    return *rt;
}

// No RectTransform is added: a canvas at the top of the scene takes its rectangle from the screen
// size.
GameObject& canvas(Scene& scene, std::string name, int sortingOrder) {
    GameObject& o = scene.createObject(std::move(name));
    o.addComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
}

// Has no graphic, so it draws nothing itself and only gives its children a rectangle to be laid
// out in.
GameObject& group(GameObject& parent, std::string name, const Layout& layout) {
    return child(parent, std::move(name), layout);
}

GameObject& panel(GameObject& parent, std::string name, const Layout& layout, Rgba color) {
    GameObject& o = child(parent, std::move(name), layout);
    o.addComponent<Image>()->color = color;
    return o;
}

Text& text(GameObject& parent, std::string name, const Layout& layout, std::string content, int fontSize, Rgba color,
           TextAnchor alignment) {
    GameObject& o = child(parent, std::move(name), layout);
    Text* t = o.addComponent<Text>();
    t->text = std::move(content);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return *t;
}

Image& image(GameObject& parent, std::string name, const Layout& layout, Rgba color, std::string sprite) {
    GameObject& o = child(parent, std::move(name), layout);
    Image* img = o.addComponent<Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    return *img;
}

Image& fillBar(GameObject& parent, std::string name, const Layout& layout, Rgba color, float fillAmount,
               FillMethod method) {
    Image& img = image(parent, std::move(name), layout, color);
    img.type = ImageType::Filled;
    img.fillMethod = method;
    img.setFillAmount(fillAmount);
    // Taps pass through the bar to what lies under it, such as a slider's background.
    img.raycastTarget = false;
    return img;
}

// No target is given, so the component is looked up in the scene each time the button is clicked.
Button& button(GameObject& parent, std::string name, const Layout& layout, std::string operation, OperationArg arg,
               std::string label) {
    return makeButton(parent, std::move(name), layout, BoundAction(std::move(operation), std::move(arg)),
                      std::move(label));
}

// Runs on the first component of the operation's class on the target object, found at the time of
// the click.
Button& button(GameObject& parent, std::string name, const Layout& layout, std::string operation, GameObject& target,
               OperationArg arg, std::string label) {
    return makeButton(parent, std::move(name), layout, BoundAction(std::move(operation), target, std::move(arg)),
                      std::move(label));
}

// Bound to this one component; once it is gone the action fails rather than finding another.
Button& button(GameObject& parent, std::string name, const Layout& layout, std::string operation, Component& target,
               OperationArg arg, std::string label) {
    return makeButton(parent, std::move(name), layout, BoundAction(std::move(operation), target, std::move(arg)),
                      std::move(label));
}

// The added action runs after those already bound. The same button is returned, so calls can be
// nested to add several.
Button& also(Button& b, std::string operation, OperationArg arg) {
    checkOperation(operation, b.gameObject());
    b.onClick.emplace_back(std::move(operation), std::move(arg));
    return b;
}

Slider& slider(GameObject& parent, std::string name, const Layout& layout, float value, std::string operation,
               bool interactable) {
    GameObject& o = child(parent, std::move(name), layout);
    Image* background = o.addComponent<Image>();
    background->color = colors::grey;
    // The qualified name is needed because the variable being declared hides the fill function.
    Image& fill = fillBar(o, "Fill", ui::fill(), colors::white, 0.f);
    Slider* s = o.addComponent<Slider>();
    s->setTargetGraphic(background);
    s->fillImage = Ref<Image>(&fill);
    s->setInteractable(interactable);
    // An empty operation makes a slider that changes without running a bound action.
    if (!operation.empty()) {
        checkOperation(operation, o);
        BoundAction a(std::move(operation));
        // The action receives the slider's new value, since no argument was authored for it.
        a.setPassesValue(true);
        s->onValueChanged.push_back(std::move(a));
    }
    // Set last, once the fill image is in place, so the bar matches from the start, and without
    // notifying, so building a scene runs no operation. The range is still the default 0 to 1
    // here, so a value of 3 is stored as 1; a caller that widens the range must set the value
    // again.
    s->setValueWithoutNotify(value);
    return *s;
}

EventTrigger& pointerEvents(GameObject& widget, std::string downOperation, std::string upOperation) {
    // An existing trigger is reused, so repeated calls add actions rather than replace them. An
    // empty operation name leaves that side unbound.
    EventTrigger* t = widget.getComponent<EventTrigger>();
    if (!t) t = widget.addComponent<EventTrigger>();
    if (!downOperation.empty()) {
        checkOperation(downOperation, widget);
        t->onPointerDown.emplace_back(std::move(downOperation));
    }
    if (!upOperation.empty()) {
        checkOperation(upOperation, widget);
        t->onPointerUp.emplace_back(std::move(upOperation));
    }
    return *t;
}

namespace {
Text3D& setUp3d(GameObject& o, Vec3 position, std::string content, float characterSize, Rgba color) {
    // The position is local: relative to the parent in the first text3d below, and to the scene's
    // origin in the second, which has no parent.
    o.transform().setLocalPosition(position);
    Text3D* t = o.addComponent<Text3D>();
    t->text = std::move(content);
    t->characterSize = characterSize;
    t->color = color;
    return *t;
}
}  // namespace

Text3D& text3d(GameObject& parent, std::string name, Vec3 position, std::string content, float characterSize,
               Rgba color) {
    return setUp3d(parent.scene().createObject(std::move(name), &parent), position, std::move(content), characterSize,
                   color);
}

Text3D& text3d(Scene& scene, std::string name, Vec3 position, std::string content, float characterSize, Rgba color) {
    return setUp3d(scene.createObject(std::move(name)), position, std::move(content), characterSize, color);
}

}  // namespace bl::ui
