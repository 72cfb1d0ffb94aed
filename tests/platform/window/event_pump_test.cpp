/*
 * Feeds hand-made SDL events to the pump and checks what reaches the game's input and which
 * signals the pump raises for the program. Touches, buttons and keys go into Input and are read
 * after its update, while quitting, full screen, lost focus and going to the background are
 * collected with takeSignals, which also clears them. Escape held down is judged separately, by
 * checkHeldKeys against a clock in milliseconds. The last test checks the plain mapping functions
 * for keys, gamepad buttons and axes.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/window/event_pump.h"
#include "platform/window/sdl_keys.h"

namespace bl::window {
namespace {

// Position is in window points from the top left. SDL sets which to SDL_TOUCH_MOUSEID on mouse
// events it makes up from a touch; 0 stands for a real mouse here.
SDL_Event mouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, unlike the
// mouse's points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The timestamp is in milliseconds and marks the start of a hold, so it must be on the same clock
// as the time given to checkHeldKeys.
SDL_Event key(bool down, SDL_Scancode code, Uint32 timestamp = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.timestamp = timestamp;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class EventPumpTest : public ::testing::Test {
protected:
    // A window of 640 × 360 points on a screen of twice the density.
    void SetUp() override { pump.setGeometry({640.f, 360.f}, {1280.f, 720.f}); }
    void feed(const SDL_Event& e) { pump.handle(e, input); }

    EventPump pump;
    Input input;
};

TEST_F(EventPumpTest, MouseBecomesATouchInDrawablePixelsFromTheBottomLeft) {
    feed(mouseButton(true, 100, 60));
    input.update();
    const Touch* t = input.findTouch(kMouseFingerId);
    ASSERT_NE(t, nullptr);
    // Doubled for the density, (100, 60) is (200, 120) from the top; measured from the bottom, y
    // is 720 - 120 = 600.
    EXPECT_EQ(t->position, Vec2(200.f, 600.f));
    EXPECT_TRUE(input.getMouseButtonDown(MouseButton::Left));
}

TEST_F(EventPumpTest, FingersGetSmallIdsAndThePretendMouseOfATouchIsIgnored) {
    feed(finger(SDL_FINGERDOWN, 0x7F00DEAD, 0.25f, 0.25f));
    // The same spot as the first finger, 160 of 640 and 90 of 360 points, as SDL would report it.
    // Passed on, it would count as a third touch and hold the left button.
    feed(mouseButton(true, 160, 90, SDL_TOUCH_MOUSEID));
    feed(finger(SDL_FINGERDOWN, 0x1234, 0.75f, 0.5f));
    input.update();
    ASSERT_EQ(input.touchCount(), 2);
    // 0.25 * 1280 = 320 across and 720 - 0.25 * 720 = 540 up.
    EXPECT_EQ(input.findTouch(0)->position, Vec2(320.f, 540.f));
    EXPECT_EQ(input.findTouch(1)->position, Vec2(960.f, 360.f));
    EXPECT_FALSE(input.getMouseButton(MouseButton::Left));

    // A lifted finger frees its id for the next one.
    feed(finger(SDL_FINGERUP, 0x7F00DEAD, 0.25f, 0.25f));
    input.update();
    feed(finger(SDL_FINGERDOWN, 0x9999, 0.5f, 0.5f));
    input.update();
    EXPECT_NE(input.findTouch(0), nullptr);
    // Began shows that id 0 is a new touch and not the lifted one living on.
    EXPECT_EQ(input.findTouch(0)->phase, TouchPhase::Began);
}

TEST_F(EventPumpTest, FilteredPressIsSwallowedWithItsRelease) {
    bool covering = true;
    int offered = 0;
    pump.pressFilter = [&](Vec2) {
        ++offered;
        return covering;
    };
    feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // The cover goes away in mid-press: the choice made at the press must still hold for the
    // motion and the release, or the game would see a release without its press.
    covering = false;
    feed(finger(SDL_FINGERMOTION, 1, 0.6f, 0.5f));
    feed(finger(SDL_FINGERUP, 1, 0.6f, 0.5f));
    covering = true;
    feed(mouseButton(true, 10, 10));
    covering = false;
    feed(mouseButton(false, 10, 10));
    input.update();
    // Only the two presses are put to the filter, not the motion or the releases.
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.getMouseButtonUp(MouseButton::Left));

    // Swallowing ends with the release, so the next uncovered press gets through.
    feed(mouseButton(true, 10, 10));
    input.update();
    EXPECT_TRUE(input.getMouseButtonDown(MouseButton::Left));
}

TEST_F(EventPumpTest, WaysOutAndTheFullScreenKey) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::uint64_t nowMs;
        std::optional<ExitReason> quit;
        bool fullscreen;
    };
    SDL_Event quitEvent{};
    quitEvent.type = SDL_QUIT;
    const std::vector<Case> cases{
        {"EscapeTappedGoesToTheGame",
         {key(true, SDL_SCANCODE_ESCAPE, 100), key(false, SDL_SCANCODE_ESCAPE, 300)},
         5000,
         std::nullopt,
         false},
        {"EscapeHeldNotYetASecond", {key(true, SDL_SCANCODE_ESCAPE, 100)}, 1099, std::nullopt, false},
        {"EscapeHeldASecondQuits", {key(true, SDL_SCANCODE_ESCAPE, 100)}, 1100, ExitReason::QuitKey, false},
        {"ControlQ", {key(true, SDL_SCANCODE_Q, 0, KMOD_LCTRL)}, 0, ExitReason::QuitKey, false},
        {"PlainQIsAKey", {key(true, SDL_SCANCODE_Q)}, 0, std::nullopt, false},
        {"CloseButton", {windowEvent(SDL_WINDOWEVENT_CLOSE)}, 0, ExitReason::WindowClosed, false},
        {"SystemQuit", {quitEvent}, 0, ExitReason::WindowClosed, false},
        {"F11", {key(true, SDL_SCANCODE_F11)}, 0, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // A new pump for each case, so no held key or pending signal carries over.
        EventPump fresh;
        for (const SDL_Event& e : c.events) fresh.handle(e, input);
        fresh.checkHeldKeys(c.nowMs);
        EventPump::Signals s = fresh.takeSignals();
        EXPECT_EQ(s.quit, c.quit) << c.name;
        EXPECT_EQ(s.toggleFullscreen, c.fullscreen) << c.name;
        EXPECT_FALSE(fresh.takeSignals().quit) << c.name << ": signals are taken once";
    }
}

TEST_F(EventPumpTest, LosingFocusLetsGoOfHeldKeysAndSaysSo) {
    feed(key(true, SDL_SCANCODE_W));
    input.update();
    ASSERT_TRUE(input.getKey(Key::W));
    // No key-up is fed for W; the loss of focus alone has to release it, or the key would stay
    // down in the game.
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    input.update();
    EXPECT_FALSE(input.getKey(Key::W));
    EXPECT_TRUE(pump.takeSignals().focusLost);

    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    feed(background);
    EXPECT_TRUE(pump.takeSignals().enteredBackground);
}

TEST(SdlKeysTest, DeviceCodesMapToOurs) {
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_A), Key::A);
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_Z), Key::Z);
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_1), Key::Digit1);
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_9), Key::Digit9);
    // SDL numbers the digit keys 1 to 9 and then 0, so 0 needs its own check beside the ends of
    // the run.
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_0), Key::Digit0);
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_F12), Key::F12);
    // The back key of Android devices acts as Escape.
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_AC_BACK), Key::Escape);
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_KP_ENTER), Key::Enter);
    // A key without a counterpart gives no value instead of some default key.
    EXPECT_EQ(keyFromScancode(SDL_SCANCODE_CAPSLOCK), std::nullopt);

    EXPECT_EQ(gamepadButtonFromSdl(SDL_CONTROLLER_BUTTON_A), GamepadButton::South);
    EXPECT_EQ(gamepadButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), GamepadButton::DpadRight);
    // SDL's stick axes grow downwards, so Y changes sign. The range is uneven, -32768 to 32767,
    // yet both ends must give exactly 1.
    EXPECT_FLOAT_EQ(gamepadAxisValue(GamepadAxis::LeftY, -32768), 1.f);  // pushed up
    EXPECT_FLOAT_EQ(gamepadAxisValue(GamepadAxis::LeftX, 32767), 1.f);
    EXPECT_FLOAT_EQ(gamepadAxisValue(GamepadAxis::RightTrigger, -100), 0.f);
}

}  // namespace
}  // namespace bl::window
