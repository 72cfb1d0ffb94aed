/*
 * Turns SDL events into calls on Input, and gathers what concerns the window itself as flags in
 * signals_. pollAll drains the queue through handle, which passes window, key, mouse, finger and
 * gamepad events to their own handlers, and then tests for a held Escape. Mouse and finger
 * positions are scaled by the sizes last given to setGeometry, so the owner has to call it again
 * after a resize. Signals build up until takeSignals collects them.
 */
#include "platform/window/event_pump.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/window/sdl_keys.h"

namespace bl::window {

const char* exitReasonName(ExitReason r) {
    switch (r) {
        case ExitReason::WindowClosed: return "window closed";
        case ExitReason::QuitRequested: return "quit requested";
        case ExitReason::QuitKey: return "quit key";
        case ExitReason::WentToBackground: return "sent to the background";
        case ExitReason::FocusLost: return "focus lost";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

// The pump owns the handles it opened; a copied pump would close each of them twice, hence no
// copying.
EventPump::~EventPump() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

// A zero or negative size is ignored and the last good one kept, so windowToPixels never divides
// by zero. The two sizes are judged separately.
void EventPump::setGeometry(Vec2 windowSize, Vec2 drawableSize) {
    if (windowSize.x > 0.f && windowSize.y > 0.f) windowSize_ = windowSize;
    if (drawableSize.x > 0.f && drawableSize.y > 0.f) drawableSize_ = drawableSize;
}

// Scales first, then flips y, because SDL counts rows from the top. With a 1280 x 720 window and a
// 2560 x 1440 drawable, (100, 50) becomes (200, 1340).
Vec2 EventPump::windowToPixels(float x, float y) const {
    const Vec2 scale = drawableSize_ / windowSize_;
    return {x * scale.x, drawableSize_.y - y * scale.y};
}

Vec2 EventPump::fingerToPixels(float x, float y) const { return {x * drawableSize_.x, (1.f - y) * drawableSize_.y}; }

// The slot number is the touch number Input sees, so a finger keeps it from press to release. An
// id already held is looked for before a free slot is claimed, so one finger cannot occupy two.
// Returns -1 for an unknown finger, or when all slots are taken.
int EventPump::fingerSlot(SDL_FingerID id, bool claim) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingerUsed_[static_cast<std::size_t>(i)] && fingers_[static_cast<std::size_t>(i)] == id) return i;
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i)
        if (!fingerUsed_[static_cast<std::size_t>(i)]) {
            fingerUsed_[static_cast<std::size_t>(i)] = true;
            fingerSwallowed_[static_cast<std::size_t>(i)] = false;
            fingers_[static_cast<std::size_t>(i)] = id;
            return i;
        }
    return -1;
}

void EventPump::openController(int index, Input& input) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) {
        log::warning(std::string("Gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    controllers_.push_back(c);
    input.setGamepadConnected(true);
    const char* name = SDL_GameControllerName(c);
    log::info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
}

// SDL names a removed gamepad by its instance id, not by the device index openController receives,
// so the id is compared through each handle's joystick.
void EventPump::closeController(SDL_JoystickID id, Input& input) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            controllers_.erase(it);
            // The erase has invalidated the iterator, so the loop must end here.
            break;
        }
    // With two gamepads, unplugging one leaves Input connected.
    if (controllers_.empty()) input.setGamepadConnected(false);
}

void EventPump::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: signals_.quit = ExitReason::WindowClosed; break;
        case SDL_APP_WILLENTERBACKGROUND:
            input.releaseAll();
            signals_.enteredBackground = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND: signals_.enteredForeground = true; break;
        case SDL_WINDOWEVENT: handleWindow(e.window, input); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(e.key, e.type == SDL_KEYDOWN, input); break;
        case SDL_TEXTINPUT: input.typeText(e.text.text); break;
        case SDL_MOUSEMOTION:
            // Touches also arrive as a pretend mouse; the finger events carry them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.mouseMove(windowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: handleMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN, input); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: handleFinger(e.tfinger, e.type, input); break;
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which, input); break;
        case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which, input); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = gamepadButtonFromSdl(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    input.gamepadDown(*b);
                else
                    input.gamepadUp(*b);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto a = gamepadAxisFromSdl(e.caxis.axis))
                input.setGamepadAxis(*a, gamepadAxisValue(*a, e.caxis.value));
            break;
        default: break;
    }
}

void EventPump::handleWindow(const SDL_WindowEvent& e, Input& input) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: signals_.quit = ExitReason::WindowClosed; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released in another window never reach us; let go of everything.
            input.releaseAll();
            // The release may go to another window; left running, the timer would quit the game a
            // second after the press.
            escapeDownAt_.reset();
            signals_.focusLost = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL can send both for one resize, and the flag merges them. The new size is not read
        // here.
        case SDL_WINDOWEVENT_RESIZED: signals_.resized = true; break;
        default: break;
    }
}

void EventPump::handleKey(const SDL_KeyboardEvent& e, bool down, Input& input) {
    const SDL_Scancode code = e.keysym.scancode;
    if (!down) {
        if (code == SDL_SCANCODE_ESCAPE) escapeDownAt_.reset();
        if (auto k = keyFromScancode(code)) input.keyUp(*k);
        return;
    }
    // Repeats of a held key would toggle full screen again and again, and would restart the Escape
    // timer so that it never ran out.
    if (e.repeat) return;
    if (code == SDL_SCANCODE_F11) signals_.toggleFullscreen = true;
    if (code == SDL_SCANCODE_Q && (e.keysym.mod & KMOD_CTRL)) signals_.quit = ExitReason::QuitKey;
    // A code a friend sent arrives by message: a paste types it, as a text field would take it.
    if (code == SDL_SCANCODE_V && (e.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
        if (char* text = SDL_GetClipboardText()) {
            input.typeText(text);
            SDL_free(text);
        }
    }
    // This is SDL's millisecond clock, so the nowMs given to checkHeldKeys must come from the same
    // one.
    if (code == SDL_SCANCODE_ESCAPE) escapeDownAt_ = e.timestamp;
    // Shortcuts do not return early: the Q of Ctrl+Q still goes to Input if it is mapped.
    if (auto k = keyFromScancode(code)) input.keyDown(*k);
}

void EventPump::handleMouseButton(const SDL_MouseButtonEvent& e, bool down, Input& input) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    const Vec2 at = windowToPixels(static_cast<float>(e.x), static_cast<float>(e.y));
    // Moved before the press, so the button acts at the right place even if no motion event came
    // first.
    input.mouseMove(at);
    MouseButton b;
    if (e.button == SDL_BUTTON_LEFT)
        b = MouseButton::Left;
    else if (e.button == SDL_BUTTON_RIGHT)
        b = MouseButton::Right;
    else if (e.button == SDL_BUTTON_MIDDLE)
        b = MouseButton::Middle;
    else
        return;
    // Only the left button is offered to the filter; right and middle go straight to Input.
    if (b == MouseButton::Left) {
        // A press the filter swallows takes its release with it.
        if (down && pressFilter && pressFilter(at)) {
            mouseSwallowed_ = true;
            return;
        }
        if (!down && mouseSwallowed_) {
            mouseSwallowed_ = false;
            return;
        }
    }
    if (down)
        input.mouseDown(b);
    else
        input.mouseUp(b);
}

// Only a press may claim a slot. An eleventh finger gets none, and its moves and release are
// dropped too.
void EventPump::handleFinger(const SDL_TouchFingerEvent& e, std::uint32_t type, Input& input) {
    const int slot = fingerSlot(e.fingerId, type == SDL_FINGERDOWN);
    if (slot < 0) return;
    const auto i = static_cast<std::size_t>(slot);
    const Vec2 at = fingerToPixels(e.x, e.y);
    if (type == SDL_FINGERDOWN) {
        if (pressFilter && pressFilter(at))
            fingerSwallowed_[i] = true;
        else
            input.touchDown(slot, at);
    } else if (type == SDL_FINGERMOTION) {
        if (!fingerSwallowed_[i]) input.touchMove(slot, at);
    } else {
        if (!fingerSwallowed_[i]) input.touchUp(slot, at);
        // Freed even when the touch was swallowed, or ten swallowed taps would use up every slot.
        fingerUsed_[i] = false;
        fingerSwallowed_[i] = false;
    }
}

void EventPump::pollAll(Input& input, std::uint64_t nowMs) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, input);
    // Checked after the queue is empty, so an Escape release already waiting there cancels the
    // hold first.
    checkHeldKeys(nowMs);
}

void EventPump::checkHeldKeys(std::uint64_t nowMs) {
    // Pressed at 5000, Escape quits from 6000 on. Adding to the press time, not subtracting it
    // from nowMs, keeps the unsigned sum right when the press is stamped slightly later than
    // nowMs.
    if (escapeDownAt_ && nowMs >= *escapeDownAt_ + kEscapeHoldMs) {
        // Cleared so that one hold signals once; the next needs a new press.
        escapeDownAt_.reset();
        signals_.quit = ExitReason::QuitKey;
    }
}

// Reading also clears, so one caller should collect the signals and act on all of them. If several
// quit reasons came in between, the last one stands.
EventPump::Signals EventPump::takeSignals() {
    Signals s = signals_;
    signals_ = {};
    return s;
}

}  // namespace bl::window
