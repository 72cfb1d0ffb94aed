/*
 * Feeds touch, key, mouse and pad events to Input and checks the state it shows for each frame,
 * then the vehicle record made from that state. Events collect between frames, and update() turns
 * them into one frame's state, so every check follows the order feed, update, read. Strokes faster
 * than a frame are spread over several updates instead of being lost. For driving,
 * readDrivingInput overwrites the record, while addDrivingInput merges into one already filled.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/keyboard_driving.h"

namespace bl {
namespace {

TEST(InputTest, ATapFedBetweenTwoFramesBeginsInOneAndEndsInTheNext) {
    Input in;
    in.touchDown(3, {100.f, 200.f});
    in.touchUp(3, {104.f, 200.f});
    in.update();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 3);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    // No new event is fed here. The release was held back from the first update, so that the game
    // sees a Began before the Ended.
    in.update();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    // The finger went down at x 100 and up at x 104, so the lift itself carries the movement of 4.
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(4.f, 0.f));
    in.update();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTest, TouchesMoveStandStillAndKeepTheirOwnFingers) {
    Input in;
    in.touchDown(0, {10.f, 10.f});
    in.touchDown(1, {500.f, 10.f});
    in.update();
    in.touchMove(0, {20.f, 15.f});
    // Two moves before one update add up: from (10, 10) to (30, 20) gives a delta of (20, 10),
    // while the start position stays where the finger landed.
    in.touchMove(0, {30.f, 20.f});
    in.update();
    EXPECT_EQ(in.findTouch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(in.findTouch(0)->deltaPosition, Vec2(20.f, 10.f));
    EXPECT_EQ(in.findTouch(0)->startPosition, Vec2(10.f, 10.f));
    EXPECT_EQ(in.findTouch(1)->phase, TouchPhase::Stationary);
    in.touchCancel(1);
    in.update();
    EXPECT_EQ(in.findTouch(1)->phase, TouchPhase::Canceled);
    EXPECT_EQ(in.findTouch(0)->phase, TouchPhase::Stationary);
    // The delta belongs to one frame only; without a new move it falls back to zero.
    EXPECT_EQ(in.findTouch(0)->deltaPosition, Vec2(0.f));
}

TEST(InputTest, KeysAreHeldPressedAndReleasedOncePerStroke) {
    Input in;
    in.keyDown(Key::H);
    in.keyDown(Key::H);  // auto-repeat
    in.update();
    EXPECT_TRUE(in.getKey(Key::H));
    EXPECT_TRUE(in.getKeyDown(Key::H));
    in.update();
    EXPECT_TRUE(in.getKey(Key::H));
    EXPECT_FALSE(in.getKeyDown(Key::H));
    // A stroke quicker than a frame is still seen: down now, up next frame.
    in.keyUp(Key::H);
    // The key was still held, so three changes are now waiting: up, down, up. Each update lets one
    // of them through, and the next three frames show a release, a press and a release.
    in.keyDown(Key::H);
    in.keyUp(Key::H);
    in.update();
    EXPECT_TRUE(in.getKeyUp(Key::H));
    EXPECT_FALSE(in.getKey(Key::H));
    in.update();
    EXPECT_TRUE(in.getKeyDown(Key::H));
    in.update();
    EXPECT_TRUE(in.getKeyUp(Key::H));
    EXPECT_FALSE(in.anyKey());
}

TEST(InputTest, TheLeftMouseButtonActsAsATouch) {
    Input in;
    in.mouseMove({50.f, 60.f});
    in.mouseDown(MouseButton::Left);
    in.update();
    const Touch* t = in.findTouch(kMouseFingerId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    EXPECT_EQ(t->position, Vec2(50.f, 60.f));
    in.mouseMove({70.f, 60.f});
    // Move and release fall into the same frame. The ended touch must report the last position, x
    // 70, and not the one where the button went down.
    in.mouseUp(MouseButton::Left);
    in.update();
    EXPECT_EQ(in.findTouch(kMouseFingerId)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.findTouch(kMouseFingerId)->position, Vec2(70.f, 60.f));
    EXPECT_TRUE(in.getMouseButtonUp(MouseButton::Left));
}

TEST(InputTest, KeyNamesReadBack) {
    EXPECT_EQ(keyFromName("space"), Key::Space);
    EXPECT_EQ(keyFromName("n"), Key::N);
    EXPECT_EQ(keyFromName("7"), Key::Digit7);
    // An unknown name gives an empty optional, so the caller can tell it from a real key.
    EXPECT_EQ(keyFromName("Hyper"), std::nullopt);
    EXPECT_EQ(keyName(Key::F12), "F12");
}

TEST(DrivingInputTest, KeysAndPadFillTheVehicleRecord) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        float throttle, brake, steer;
        bool handbrake, nos, horn, lowBeam, highBeam;
    };
    // Throttle and brake are separate values, so W and S together give 1 and 1, whereas left and
    // right share one axis and cancel to 0. Shift turns L from the low beam into the high beam; it
    // does not switch both.
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, false, false, false, false, false},
        {"arrows", {Key::Up, Key::Left}, 1, 0, -1, false, false, false, false, false},
        {"wasd", {Key::W, Key::D, Key::S}, 1, 1, 1, false, false, false, false, false},
        {"both ways cancel", {Key::A, Key::D}, 0, 0, 0, false, false, false, false, false},
        {"extras", {Key::Space, Key::N, Key::H, Key::L}, 0, 0, 0, true, true, true, true, false},
        // One key each, so no extra can be read from another's key.
        {"handbrake alone", {Key::Space}, 0, 0, 0, true, false, false, false, false},
        {"nos alone", {Key::N}, 0, 0, 0, false, true, false, false, false},
        {"horn alone", {Key::H}, 0, 0, 0, false, false, true, false, false},
        {"low beam alone", {Key::L}, 0, 0, 0, false, false, false, true, false},
        {"high beam", {Key::LeftShift, Key::L}, 0, 0, 0, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Input for each case keeps keys held in one from leaking into the next.
        Input in;
        for (Key k : c.keys) in.keyDown(k);
        in.update();
        VehicleInput v;
        v.steer = 0.3f;  // stale: a full read overwrites it
        readDrivingInput(in, v);
        EXPECT_EQ(v.throttle, c.throttle);
        EXPECT_EQ(v.brake, c.brake);
        EXPECT_EQ(v.steer, c.steer);
        EXPECT_EQ(v.handbrake, c.handbrake);
        EXPECT_EQ(v.nos, c.nos);
        EXPECT_EQ(v.horn, c.horn);
        EXPECT_EQ(v.toggleLowBeam, c.lowBeam);
        EXPECT_EQ(v.toggleHighBeam, c.highBeam);
    }
}

TEST(DrivingInputTest, PadStickHasADeadZoneAndTheLightToggleIsAPress) {
    Input in;
    in.setGamepadConnected(true);
    // A stick at 0.1 lies inside the dead zone and steers 0, while the full -1 below still comes
    // out as -1. The trigger's 0.6 passes unchanged.
    in.setGamepadAxis(GamepadAxis::LeftX, 0.1f);
    in.setGamepadAxis(GamepadAxis::RightTrigger, 0.6f);
    in.gamepadDown(GamepadButton::DpadUp);
    in.update();
    VehicleInput v;
    readDrivingInput(in, v);
    EXPECT_EQ(v.steer, 0.f);
    EXPECT_FLOAT_EQ(v.throttle, 0.6f);
    EXPECT_TRUE(v.toggleLowBeam);
    in.setGamepadAxis(GamepadAxis::LeftX, -1.f);
    in.update();
    readDrivingInput(in, v);
    EXPECT_FLOAT_EQ(v.steer, -1.f);
    // A toggle that followed the held button would flip the lights on every frame.
    EXPECT_FALSE(v.toggleLowBeam);  // still held, no new press

    // Touch controls filled first keep what is stronger.
    VehicleInput touch;
    touch.brake = 1.f;
    // Each control keeps the stronger value: the touch brake of 1 stays, and the pad's trigger
    // raises the throttle to 0.6.
    addDrivingInput(in, touch);
    EXPECT_EQ(touch.brake, 1.f);
    EXPECT_FLOAT_EQ(touch.throttle, 0.6f);
}

}  // namespace
}  // namespace bl
