#pragma once
// What the player's hands are doing: touches, the mouse, keys and a gamepad. An engine
// service: a device pump (or a script, or a test) feeds events between frames, and at the
// start of each frame they become this frame's state, which every component reads the same.
//
// A press and a release fed between the same two frames are both seen: the press this frame,
// the release the next, so a quick tap or key stroke is never lost.

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/input/keys.h"

namespace bl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    /// Screen pixels, origin at the bottom-left (as the UI lays out).
    Vec2 position{0.f};
    /// Movement since the last frame, in pixels.
    Vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
    /// Where the finger went down.
    Vec2 startPosition{0.f};
};

/// The finger id of the mouse when it acts as a touch.
inline constexpr int kMouseFingerId = -1;

class Input : public EngineService {
public:
    /// The input of the current engine (made on first use); null without an engine.
    static Input* current();

    // Feeding (between frames).
    void touchDown(int fingerId, Vec2 position);
    void touchMove(int fingerId, Vec2 position);
    void touchUp(int fingerId, Vec2 position);
    void touchCancel(int fingerId);
    void mouseMove(Vec2 position);
    void mouseDown(MouseButton button);
    void mouseUp(MouseButton button);
    void keyDown(Key key);
    void keyUp(Key key);
    /// Characters typed on a keyboard (UTF-8, as the window's text input delivers them, or a
    /// paste): they reach the next frame's typedText, however many arrive between two frames.
    void typeText(std::string_view text) { typedPending_.append(text); }
    void setGamepadConnected(bool connected);
    /// Sticks -1 to 1 (+y up), triggers 0 to 1; values out of range are clamped.
    void setGamepadAxis(GamepadAxis axis, float value);
    void gamepadDown(GamepadButton button);
    void gamepadUp(GamepadButton button);
    /// Lets everything go (the window lost focus): held keys and buttons release, touches end.
    void releaseAll();

    /// The left mouse button also acts as a touch with finger id kMouseFingerId (on by
    /// default, so the same screens work with a mouse).
    bool mouseAsTouch = true;

    // This frame's state.
    std::span<const Touch> touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at index, 0 to touchCount() - 1.
    const Touch& touch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    /// The touch of a finger, or null.
    const Touch* findTouch(int fingerId) const;

    bool getKey(Key key) const { return keys_[idx(key)].held; }
    bool getKeyDown(Key key) const { return keys_[idx(key)].down; }
    bool getKeyUp(Key key) const { return keys_[idx(key)].up; }
    bool anyKey() const;
    /// What was typed since the last frame (empty most frames).
    const std::string& typedText() const { return typed_; }

    Vec2 mousePosition() const { return mousePosition_; }
    /// A mouse has moved over the window at least once (phones never report one).
    bool mousePresent() const { return mousePresent_; }
    /// The pointer cursor (shown by default; a paused game shows it, play may hide it).
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool getMouseButton(MouseButton b) const { return mouse_[idx(b)].held; }
    bool getMouseButtonDown(MouseButton b) const { return mouse_[idx(b)].down; }
    bool getMouseButtonUp(MouseButton b) const { return mouse_[idx(b)].up; }

    bool gamepadConnected() const { return gamepadConnected_; }
    /// Steering from tilting the device (-1 left to 1 right), while the player has chosen it
    /// and the device reports its orientation; unset otherwise.
    std::optional<float> tiltSteer() const { return tiltSteer_; }
    void setTiltSteer(std::optional<float> steer) {
        tiltSteer_ = steer ? std::optional<float>(std::clamp(*steer, -1.f, 1.f)) : std::nullopt;
    }
    float gamepadAxis(GamepadAxis axis) const { return axes_[idx(axis)]; }
    bool getGamepadButton(GamepadButton b) const { return pad_[idx(b)].held; }
    bool getGamepadButtonDown(GamepadButton b) const { return pad_[idx(b)].down; }
    bool getGamepadButtonUp(GamepadButton b) const { return pad_[idx(b)].up; }

    /// Makes the fed events this frame's state. The engine calls it first in every frame;
    /// tests without an engine call it themselves.
    void update();
    void beginFrame(Engine&) override { update(); }
    int order() const override { return -100; }

private:
    enum class EventKind {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseMove,
        MouseDown,
        MouseUp,
        KeyDown,
        KeyUp,
        PadDown,
        PadUp
    };
    struct Event {
        EventKind kind;
        int code;  // finger id, key, button
        Vec2 position;
    };
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        bool changedThisFrame = false;
    };
    template <class E>
    static std::size_t idx(E e) {
        return static_cast<std::size_t>(e);
    }

    void push(EventKind kind, int code, Vec2 position = Vec2(0.f)) { pending_.push_back({kind, code, position}); }
    /// False when the event must wait for the next frame (it would undo a change of this one).
    bool apply(const Event& e);
    bool applyButton(ButtonState& b, bool press);
    bool applyTouch(const Event& e);
    Touch* liveTouch(int fingerId);

    std::vector<Event> pending_;
    std::vector<Event> carried_;
    std::vector<Touch> touches_;
    std::string typed_;
    std::string typedPending_;
    std::array<ButtonState, kKeyCount> keys_{};
    std::array<ButtonState, kMouseButtonCount> mouse_{};
    std::array<ButtonState, kGamepadButtonCount> pad_{};
    std::array<float, kGamepadAxisCount> axes_{};
    Vec2 mousePosition_{0.f};
    bool gamepadConnected_ = false;
    std::optional<float> tiltSteer_;
    bool mousePresent_ = false;
    bool cursorVisible_ = true;
};

}  // namespace bl
