#pragma once
// SDL's events turned into the input service's touches, mouse, keys and gamepad, and into
// what the window itself must do (close, go full screen, stop while in the background).
// Positions become drawable pixels with the origin at the bottom-left, as the UI lays out.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/input/input.h"

namespace bl::window {

/// Why the windowed loop stopped, or why it is telling the game to save now.
enum class ExitReason {
    WindowClosed,      // the window's close button, or the system ending the app
    QuitRequested,     // engine.quit() (the game's own quit button) or a screenshot run ending
    QuitKey,           // Ctrl+Q, or Escape held for a second
    WentToBackground,  // the app is being sent to the background (it may never come back)
    FocusLost,         // another window took the keyboard
};
const char* exitReasonName(ExitReason reason);

/// Escape held this long quits; a short press still reaches the game as its back key.
inline constexpr std::uint64_t kEscapeHoldMs = 1000;
/// Fingers tracked at once; a hand has ten.
inline constexpr int kMaxFingers = 10;

class EventPump {
public:
    EventPump() = default;
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// What the window asked for since the last takeSignals.
    struct Signals {
        std::optional<ExitReason> quit;
        bool toggleFullscreen = false;
        bool resized = false;
        bool enteredBackground = false;
        bool enteredForeground = false;
        bool focusLost = false;
    };

    /// The window's size in event units and its drawable size in pixels.
    void setGeometry(Vec2 windowSize, Vec2 drawableSize);
    /// Offered every press (pixels) before the game sees it; true swallows the press and its
    /// release (an interstitial advert over the screen).
    std::function<bool(Vec2)> pressFilter;

    /// Feeds one event.
    void handle(const SDL_Event& event, Input& input);
    /// Feeds every queued event, then checks a held Escape against nowMs.
    void pollAll(Input& input, std::uint64_t nowMs);
    void checkHeldKeys(std::uint64_t nowMs);
    Signals takeSignals();

    /// Drawable pixels, origin bottom-left, of a point in window units and of a finger's
    /// normalised position.
    Vec2 windowToPixels(float x, float y) const;
    Vec2 fingerToPixels(float x, float y) const;

private:
    void handleWindow(const SDL_WindowEvent& e, Input& input);
    void handleKey(const SDL_KeyboardEvent& e, bool down, Input& input);
    void handleMouseButton(const SDL_MouseButtonEvent& e, bool down, Input& input);
    void handleFinger(const SDL_TouchFingerEvent& e, std::uint32_t type, Input& input);
    int fingerSlot(SDL_FingerID id, bool claim);
    void openController(int deviceIndex, Input& input);
    void closeController(SDL_JoystickID id, Input& input);

    Vec2 windowSize_{1280.f, 720.f};
    Vec2 drawableSize_{1280.f, 720.f};
    std::array<SDL_FingerID, kMaxFingers> fingers_{};
    std::array<bool, kMaxFingers> fingerUsed_{};
    std::array<bool, kMaxFingers> fingerSwallowed_{};
    bool mouseSwallowed_ = false;
    std::optional<std::uint64_t> escapeDownAt_;
    std::vector<SDL_GameController*> controllers_;
    Signals signals_;
};

}  // namespace bl::window
