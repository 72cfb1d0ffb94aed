/*
 * Finds which widget lies under a screen point and turns finger and mouse events into presses,
 * clicks, drags and highlights. A point is tested against the canvases from the top down, and the
 * graphic it hits is then traced up through its parents to an object that handles taps. A press is
 * remembered by finger id from down to up, so later moves and the release act on what the finger
 * first took. Scripted taps run through the same down and up path, after checks that explain a
 * refusal. Widgets are held through Ref and fetched again at each event.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/ui/text3d.h"

namespace bl {
namespace {
// Registering the same item twice leaves a single entry, and the order of first registration is
// kept.
template <class T>
void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Builds the path from the root down by recursion, as in "MenuCanvas/Box/Buy".
std::string pathOf(const GameObject& o) { return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name(); }

// Position of an object among the scene's objects in hierarchy (depth-first) order.
int hierarchyIndex(const Scene& scene, const GameObject& target) {
    // Counts the objects visited before the target, so the first root gets 0. A target that isn't
    // in the scene yields the total number of objects walked.
    int index = 0;
    bool found = false;
    // The lambda takes itself as a parameter because it can't otherwise name itself to recurse.
    auto walk = [&](auto& self, const GameObject& o) -> void {
        if (found) return;
        if (&o == &target) {
            found = true;
            return;
        }
        ++index;
        for (const GameObject* c : o.children()) self(self, *c);
    };
    for (const auto& o : scene.objects())
        if (!o->parent()) walk(walk, *o);
    return index;
}
}  // namespace

UiSystem* UiSystem::current() {
    Engine* e = Engine::current();
    return e && e->hasScene() ? &e->activeScene().system<UiSystem>() : nullptr;
}

void UiSystem::add(Canvas& c) { addOnce(canvases_, &c); }
void UiSystem::remove(Canvas& c) { std::erase(canvases_, &c); }
void UiSystem::add(Text3D& t) { addOnce(texts_, &t); }
void UiSystem::remove(Text3D& t) { std::erase(texts_, &t); }

// The result is a buffer rebuilt on each call: a reference kept from an earlier call sees the new
// contents, so don't call this again while looping over it.
const std::vector<Canvas*>& UiSystem::canvasesInDrawOrder() const {
    ordered_.clear();
    // Nested canvases are left out, since hitIn reaches them through their root's hierarchy.
    for (Canvas* c : canvases_)
        if (Canvas::rootOf(c->gameObject()) == c && c->isActiveAndEnabled()) ordered_.push_back(c);
    const auto before = [this](const Canvas* a, const Canvas* b) {
        // The hierarchy is walked only to break a tie between equal sorting orders.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return hierarchyIndex(*scene_, a->gameObject()) < hierarchyIndex(*scene_, b->gameObject());
    };
    // An insertion sort: stable, in place, and a scene has a handful of canvases (stable_sort
    // would take a buffer from the heap every frame).
    for (std::size_t i = 1; i < ordered_.size(); ++i)
        for (std::size_t j = i; j > 0 && before(ordered_[j], ordered_[j - 1]); --j)
            std::swap(ordered_[j], ordered_[j - 1]);
    return ordered_;
}

Graphic* UiSystem::hitIn(const GameObject& object, Vec2 canvasPoint, Vec2 screenSize) const {
    // Returning here drops the whole subtree, not just this object.
    if (!object.activeInHierarchy() || object.destroyRequested()) return nullptr;
    if (const Canvas* nested = object.getComponent<Canvas>(); nested && !nested->enabled()) return nullptr;
    // Children are drawn after (above) their parent, later children above earlier ones.
    const auto& kids = object.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Graphic* g = hitIn(**it, canvasPoint, screenSize)) return g;
    // Reached only when no child was hit. The object's own rectangle is not checked before its
    // children, so a child that sticks out of its parent can still be hit.
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (canvasRectOf(object, screenSize).contains(canvasPoint)) return g;
    }
    return nullptr;
}

Graphic* UiSystem::hitTest(Vec2 screenPoint, Vec2 screenSize) const {
    const auto& order = canvasesInDrawOrder();
    // Drawing order is lowest first, so the walk runs backwards to meet the topmost canvas first.
    // The point is converted for each canvas separately.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Canvas& c = **it;
        if (Graphic* g = hitIn(c.gameObject(), c.fromScreen(screenPoint, screenSize), screenSize)) return g;
    }
    return nullptr;
}

GameObject* UiSystem::tapTarget(Vec2 screenPoint, Vec2 screenSize) const {
    Graphic* g = hitTest(screenPoint, screenSize);
    // Only enabled() is asked here, not canBePressed(), so a button that can't be pressed still
    // ends the search and nothing behind it gets the tap. A disabled component is passed over and
    // the search goes on to the parent.
    for (GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent()) {
        if (auto* s = o->getComponent<Selectable>(); s && s->enabled()) return o;
        if (auto* t = o->getComponent<EventTrigger>(); t && t->enabled()) return o;
    }
    return nullptr;
}

Button* UiSystem::buttonAt(Vec2 screenPoint, Vec2 screenSize) const {
    GameObject* o = tapTarget(screenPoint, screenSize);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->canBePressed() ? b : nullptr;
}

UiSystem::Press* UiSystem::findPress(int fingerId) {
    for (Press& p : presses_)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

void UiSystem::pointerDown(int fingerId, Vec2 screenPoint, Vec2 screenSize) {
    // A finger that goes down again without having gone up finishes its old press first, which
    // keeps one entry per finger id, as findPress expects.
    if (findPress(fingerId)) pointerUp(fingerId, screenPoint, screenSize);
    GameObject* target = tapTarget(screenPoint, screenSize);
    Selectable* previous = selected_.get();
    Press press;
    press.fingerId = fingerId;
    press.target = Ref<GameObject>(target);
    if (target) {
        Selectable* s = target->getComponent<Selectable>();
        // When this fails the press is still recorded, but without a selectable, so its release
        // can't click. The earlier selection stays too.
        if (s && s->canBePressed()) {
            press.selectable = Ref<Selectable>(s);
            s->setPressedState(true);
            if (previous && previous != s) previous->setSelected(false);
            selected_ = Ref<Selectable>(s);
            s->setSelected(true);
            // A slider jumps to the finger at once, without waiting for a move.
            dragSlider(*s, screenPoint, screenSize);
        }
        // This is not an else: an object with both a selectable and a trigger serves both.
        if (auto* t = target->getComponent<EventTrigger>(); t && t->isActiveAndEnabled()) {
            press.trigger = Ref<EventTrigger>(t);
            t->firePointerDown();
        }
    } else if (previous) {
        // A tap on nothing clears the selection, as on any touch UI.
        previous->setSelected(false);
        selected_.reset();
    }
    presses_.push_back(std::move(press));
}

void UiSystem::pointerMove(int fingerId, Vec2 screenPoint, Vec2 screenSize) {
    Press* p = findPress(fingerId);
    if (!p) return;
    // A press that holds a selectable stays with it, wherever the finger goes; only a press with a
    // trigger alone can slide on to another.
    if (Selectable* s = p->selectable.get()) {
        dragSlider(*s, screenPoint, screenSize);
        return;
    }
    EventTrigger* held = p->trigger.get();
    if (!held || !held->slideOn) return;
    GameObject* under = tapTarget(screenPoint, screenSize);
    EventTrigger* next = under ? under->getComponent<EventTrigger>() : nullptr;
    // Both triggers must have slideOn set for the hold to pass between them.
    if (!next || next == held || !next->slideOn || !next->isActiveAndEnabled()) return;
    // Off onto nothing keeps the hold (a thumb drifts); only another pad takes it over.
    held->firePointerUp();
    p->target = Ref<GameObject>(under);
    p->trigger = Ref<EventTrigger>(next);
    next->firePointerDown();
}

// The last entry is read afresh each round because every cancel removes entries from the list.
void UiSystem::cancelAllPresses() {
    while (!presses_.empty()) pointerCancel(presses_.back().fingerId);
}

void UiSystem::pointerUp(int fingerId, Vec2 screenPoint, Vec2 screenSize) {
    release(fingerId, &screenPoint, screenSize);
}

void UiSystem::pointerCancel(int fingerId) { release(fingerId, nullptr, Vec2(0.f)); }

// Shared end of a press: a null clickPoint marks a cancelled touch, which lets go of the widgets
// without a click.
void UiSystem::release(int fingerId, const Vec2* clickPoint, Vec2 screenSize) {
    Press* p = findPress(fingerId);
    if (!p) return;
    // The press is taken out of the list before any widget is told, because a handler may itself
    // change presses_ and leave p pointing at nothing valid.
    Press press = std::move(*p);
    std::erase_if(presses_, [&](const Press& q) { return q.fingerId == fingerId; });
    Selectable* s = press.selectable.get();
    if (s) s->setPressedState(false);
    if (EventTrigger* t = press.trigger.get()) t->firePointerUp();
    // A click needs the finger lifted over the widget it went down on.
    if (s && clickPoint && press.target && tapTarget(*clickPoint, screenSize) == press.target.get())
        if (auto* b = dynamic_cast<Button*>(s); b && b->canBePressed()) b->click();
}

void UiSystem::hover(Vec2 screenPoint, Vec2 screenSize) {
    GameObject* target = tapTarget(screenPoint, screenSize);
    Selectable* s = target ? target->getComponent<Selectable>() : nullptr;
    // A widget that can't be pressed counts as nothing under the mouse, so the old highlight goes
    // out and no new one comes on.
    if (s && !s->canBePressed()) s = nullptr;
    Selectable* before = hovered_.get();
    if (before == s) return;
    if (before) before->setHighlighted(false);
    if (s) s->setHighlighted(true);
    hovered_ = Ref<Selectable>(s);
}

bool UiSystem::tap(Vec2 screenPoint, Vec2 screenSize) {
    // A finger id of its own, so a scripted tap never ends a real finger's press.
    constexpr int kTapFinger = -1000;
    // Success is read from the click count: if it goes from 4 to 5 across the down and up, the tap
    // worked. A slider or trigger under the point still reacts, but the result is false.
    Button* b = buttonAt(screenPoint, screenSize);
    int before = b ? b->clickCount() : 0;
    pointerDown(kTapFinger, screenPoint, screenSize);
    pointerUp(kTapFinger, screenPoint, screenSize);
    return b && b->clickCount() > before;
}

bool UiSystem::tap(Vec2 screenPoint) { return tap(screenPoint, currentScreenSize()); }

Button* UiSystem::findButton(std::string_view nameOrPath) const {
    Button* inactive = nullptr;
    for (const auto& o : scene_->objects()) {
        if (o->destroyRequested()) continue;
        Button* b = o->getComponent<Button>();
        if (!b) continue;
        // A name with a slash must equal the whole path from the root; "Box/Buy" doesn't match
        // "MenuCanvas/Box/Buy".
        bool match =
            nameOrPath.find('/') == std::string_view::npos ? o->name() == nameOrPath : pathOf(*o) == nameOrPath;
        if (!match) continue;
        // Among buttons of the same name the one that can be pressed wins.
        if (b->canBePressed()) return b;
        // The first match that can't be pressed is kept as a fallback, so callers can tell a
        // refused button from a missing one.
        if (!inactive) inactive = b;
    }
    return inactive;
}

// Goes straight to the button with no hit test here, so a panel drawn over it makes no difference;
// tapButton is the one that checks.
bool UiSystem::press(std::string_view buttonName) {
    Button* b = findButton(buttonName);
    if (!b) {
        log::error("No button named " + log::printable(buttonName, 80) + " in scene " + scene_->name());
        return false;
    }
    return b->press();
}

Vec2 UiSystem::drawnCentre(const GameObject& object, Vec2 screenSize) const {
    const Canvas* root = Canvas::rootOf(object);
    // This centre is in canvas units; the root canvas turns it into pixels. Without a canvas it is
    // returned unconverted.
    const Vec2 centre = canvasRectOf(object, screenSize).center();
    return root ? root->toScreen(centre, screenSize) : centre;
}

bool UiSystem::tapButton(std::string_view buttonName, Vec2 screenSize, std::string* why) {
    auto refuse = [&](std::string reason) {
        // The log line comes first because the reason is moved out just below.
        log::warning("Button " + log::printable(buttonName, 80) + " not tapped: " + reason);
        if (why) *why = std::move(reason);
        return false;
    };
    Button* b = findButton(buttonName);
    if (!b) return refuse("no such button in scene " + scene_->name());
    if (std::string reason; !b->canBePressed(&reason)) return refuse(reason);
    const Vec2 at = drawnCentre(b->gameObject(), screenSize);
    // The button must itself be the object that takes the tap; a child label or image is fine,
    // since tapTarget climbs from it to the button.
    if (GameObject* taker = tapTarget(at, screenSize); taker != &b->gameObject()) {
        if (!taker) {
            // No taker can mean two things: a graphic with no handler above it blocks the point,
            // or nothing is there. The plain hit test tells them apart.
            const Graphic* stop = hitTest(at, screenSize);
            return refuse(stop ? pathOf(stop->gameObject()) + " covers its centre"
                               : "nothing takes a touch at its centre");
        }
        return refuse(pathOf(*taker) + " would take a touch at its centre");
    }
    if (!tap(at, screenSize)) return refuse("the touch at its centre did not press it");
    return true;
}

bool UiSystem::tapButton(std::string_view buttonName, std::string* why) {
    return tapButton(buttonName, currentScreenSize(), why);
}

std::vector<std::string> UiSystem::describeButtons() const {
    std::vector<std::string> lines;
    auto walk = [&](auto& self, const GameObject& o) -> void {
        // An object about to be destroyed is left out together with everything under it.
        if (o.destroyRequested()) return;
        if (const Button* b = o.getComponent<Button>()) {
            std::string line = pathOf(o);
            line += o.activeInHierarchy() ? "  active" : "  hidden";
            line += b->interactable() ? "  interactable" : "  not interactable";
            // Noted only for an active object, where "active" alone would suggest that it can be
            // seen.
            if (Canvas::of(o) && !Canvas::shownOn(o) && o.activeInHierarchy()) line += "  canvas off";
            if (b->onClick.empty()) line += "  (no action)";
            for (const BoundAction& a : b->onClick) line += "  " + a.describe();
            lines.push_back(std::move(line));
        }
        for (const GameObject* c : o.children()) self(self, *c);
    };
    for (const auto& o : scene_->objects())
        if (!o->parent()) walk(walk, *o);
    return lines;
}

void UiSystem::dragSlider(Selectable& s, Vec2 screenPoint, Vec2 screenSize) {
    auto* slider = dynamic_cast<Slider*>(&s);
    if (!slider) return;
    const Canvas* root = Canvas::rootOf(slider->gameObject());
    if (!root) return;
    UiRect r = canvasRectOf(slider->gameObject(), screenSize);
    float width = r.size().x;
    // Guards the division below against a rectangle with no width.
    if (width <= 0.f) return;
    Vec2 p = root->fromScreen(screenPoint, screenSize);
    // The finger's place along the width becomes the value: with the left edge at 200 and a width
    // of 400, x = 300 gives 0.25, and x = 700 gives 1.25, clamped to 1. Dragging past an end
    // therefore holds the slider there.
    slider->setNormalizedValue(std::clamp((p.x - r.min.x) / width, 0.f, 1.f));
}

}  // namespace bl
