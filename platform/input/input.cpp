/*
 * Collects device events between frames and turns them into one steady state per frame. The
 * feeding methods queue events in pending_; update() clears last frame's edges, then replays the
 * queue through apply(), which passes buttons and touches on to applyButton() and applyTouch(). An
 * event for which apply() returns false goes to carried_ and is tried first at the next update.
 * Gamepad axes and the connected flag skip the queue and change at once.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace bl {
namespace {
float clampAxis(GamepadAxis axis, float v) {
    // std::clamp passes NaN straight through, so it is caught here; an infinity also reads as
    // centred rather than as full deflection.
    if (!std::isfinite(v)) return 0.f;
    bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    return std::clamp(v, trigger ? 0.f : -1.f, 1.f);
}
}  // namespace

Input* Input::current() {
    Engine* e = Engine::current();
    return e ? &e->service<Input>() : nullptr;
}

void Input::touchDown(int fingerId, Vec2 position) { push(EventKind::TouchDown, fingerId, position); }
void Input::touchMove(int fingerId, Vec2 position) { push(EventKind::TouchMove, fingerId, position); }
void Input::touchUp(int fingerId, Vec2 position) { push(EventKind::TouchUp, fingerId, position); }
void Input::touchCancel(int fingerId) { push(EventKind::TouchCancel, fingerId); }

void Input::mouseMove(Vec2 position) { push(EventKind::MouseMove, 0, position); }
void Input::mouseDown(MouseButton button) { push(EventKind::MouseDown, static_cast<int>(button)); }
void Input::mouseUp(MouseButton button) { push(EventKind::MouseUp, static_cast<int>(button)); }
void Input::keyDown(Key key) {
    // Count is a real enum value, and apply() would use it to index one past the end of keys_.
    if (key != Key::Count) push(EventKind::KeyDown, static_cast<int>(key));
}
void Input::keyUp(Key key) {
    if (key != Key::Count) push(EventKind::KeyUp, static_cast<int>(key));
}
void Input::gamepadDown(GamepadButton b) {
    if (b != GamepadButton::Count) push(EventKind::PadDown, static_cast<int>(b));
}
void Input::gamepadUp(GamepadButton b) {
    if (b != GamepadButton::Count) push(EventKind::PadUp, static_cast<int>(b));
}

// The flag and axes change at once, but held buttons are let go through the queue, so their up
// edge shows at the next update.
void Input::setGamepadConnected(bool connected) {
    gamepadConnected_ = connected;
    if (!connected) {
        axes_.fill(0.f);
        for (int b = 0; b < kGamepadButtonCount; ++b)
            if (pad_[static_cast<std::size_t>(b)].held) gamepadUp(static_cast<GamepadButton>(b));
    }
}

void Input::setGamepadAxis(GamepadAxis axis, float value) {
    if (axis == GamepadAxis::Count) return;
    axes_[idx(axis)] = clampAxis(axis, value);
}

void Input::releaseAll() {
    for (int k = 0; k < kKeyCount; ++k)
        if (keys_[static_cast<std::size_t>(k)].held) keyUp(static_cast<Key>(k));
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (mouse_[static_cast<std::size_t>(b)].held) mouseUp(static_cast<MouseButton>(b));
    for (int b = 0; b < kGamepadButtonCount; ++b)
        if (pad_[static_cast<std::size_t>(b)].held) gamepadUp(static_cast<GamepadButton>(b));
    // The mouse's touch is left out because, with mouseAsTouch on, the left button's release
    // queued above ends it.
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && t.fingerId != kMouseFingerId)
            touchCancel(t.fingerId);
    axes_.fill(0.f);
}

const Touch* Input::findTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Also finds touches that have ended but are not yet erased, so the caller checks the phase.
// Adding or erasing touches can invalidate the pointer.
Touch* Input::liveTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const ButtonState& b) { return b.held || b.down; });
}

// Allows one change per button per frame. With a press and a release queued together, the press
// sets held and down, the release returns false and waits, and the next update turns it into up.
bool Input::applyButton(ButtonState& b, bool press) {
    if (press == b.held) return true;  // a repeat, or a release of what was never held
    if (b.changedThisFrame) return false;
    b.held = press;
    b.down = press;
    b.up = !press;
    b.changedThisFrame = true;
    return true;
}

bool Input::applyTouch(const Event& e) {
    Touch* t = liveTouch(e.code);
    bool ended = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
    switch (e.kind) {
        case EventKind::TouchDown:
            if (ended) return false;  // the same finger again: next frame, after this lift is seen
            if (t) {
                // A second down for a finger already on screen counts as a move, which keeps one
                // entry per finger.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
                return true;
            }
            touches_.push_back(Touch{e.code, e.position, Vec2(0.f), TouchPhase::Began, e.position});
            return true;
        case EventKind::TouchMove:
            if (!t) return true;
            if (ended) return false;
            // Moves add up within a frame: x going 10, 14, 17 gives a delta of 4 + 3 = 7. A touch
            // in Began keeps that phase, so its press is still seen.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            return true;
        case EventKind::TouchUp:
        case EventKind::TouchCancel:
            if (!t || ended) return true;
            if (t->phase == TouchPhase::Began) return false;  // let the press be seen alone first
            // Only a lift brings a position; a cancel holds the default zero, which would throw
            // the touch into the corner.
            if (e.kind == EventKind::TouchUp) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
            }
            t->phase = e.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        default: return true;
    }
}

bool Input::apply(const Event& e) {
    switch (e.kind) {
        case EventKind::TouchDown:
        case EventKind::TouchMove:
        case EventKind::TouchUp:
        case EventKind::TouchCancel: return applyTouch(e);
        case EventKind::MouseMove:
            mousePosition_ = e.position;
            mousePresent_ = true;
            if (mouseAsTouch && mouse_[idx(MouseButton::Left)].held)
                return applyTouch({EventKind::TouchMove, kMouseFingerId, e.position});
            return true;
        case EventKind::MouseDown:
        case EventKind::MouseUp: {
            bool press = e.kind == EventKind::MouseDown;
            ButtonState& b = mouse_[static_cast<std::size_t>(e.code)];
            if (e.code == static_cast<int>(MouseButton::Left) && mouseAsTouch && press != b.held) {
                // The button and its touch change together or not at all.
                if (b.changedThisFrame) return false;
                // Button events carry no position, so the touch lands where the last applied move
                // left the mouse.
                Event touch{press ? EventKind::TouchDown : EventKind::TouchUp, kMouseFingerId, mousePosition_};
                if (!applyTouch(touch)) return false;
            }
            return applyButton(b, press);
        }
        case EventKind::KeyDown: return applyButton(keys_[static_cast<std::size_t>(e.code)], true);
        case EventKind::KeyUp: return applyButton(keys_[static_cast<std::size_t>(e.code)], false);
        case EventKind::PadDown: return applyButton(pad_[static_cast<std::size_t>(e.code)], true);
        case EventKind::PadUp: return applyButton(pad_[static_cast<std::size_t>(e.code)], false);
    }
    return true;
}

void Input::update() {
    auto reset = [](auto& buttons) {
        for (ButtonState& b : buttons) b.down = b.up = b.changedThisFrame = false;
    };
    reset(keys_);
    reset(mouse_);
    reset(pad_);
    typed_.swap(typedPending_);
    typedPending_.clear();
    // Ended touches go before the replay, so a carried down for the same finger starts a fresh
    // Began entry instead of being refused again.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.f);
    }

    // Last frame's carried events come first, in order; an event waits when it would undo a
    // change of this frame, and everything after it on the same finger or key waits too.
    pending_.insert(pending_.begin(), carried_.begin(), carried_.end());
    carried_.clear();
    for (const Event& e : pending_) {
        bool blocked = std::any_of(carried_.begin(), carried_.end(), [&](const Event& c) {
            bool sameTouch = c.code == e.code && c.kind <= EventKind::TouchCancel && e.kind <= EventKind::TouchCancel;
            // Mouse events wait as one group whatever their code, since a click's touch uses
            // mousePosition_. If a release at x = 10 is waiting, a later move to 50 must wait too,
            // or the touch would end at 50.
            bool mouseTouch = (c.kind >= EventKind::MouseMove && c.kind <= EventKind::MouseUp) &&
                              (e.kind >= EventKind::MouseMove && e.kind <= EventKind::MouseUp);
            // The kind ranges rely on the order of EventKind, and codes alone would not do: Key::A
            // and GamepadButton::South are both 0.
            bool sameKey = c.code == e.code && c.kind >= EventKind::KeyDown && c.kind <= EventKind::KeyUp &&
                           e.kind >= EventKind::KeyDown && e.kind <= EventKind::KeyUp;
            bool samePad = c.code == e.code && c.kind >= EventKind::PadDown && e.kind >= EventKind::PadDown;
            return sameTouch || mouseTouch || sameKey || samePad;
        });
        // A blocked event is not applied at all, which keeps the order. Down, up, down on one key
        // takes three updates: the first down, then the up, then the second down.
        if (blocked || !apply(e)) carried_.push_back(e);
    }
    pending_.clear();
}

}  // namespace bl
