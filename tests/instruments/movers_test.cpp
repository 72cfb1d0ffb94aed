/*
 * Checks small moving parts: a camera following the vehicle, a turntable under a finger, spinners
 * and a horn button's animation. Each test starts its own engine on a bare scene, adds the objects
 * it needs and steps frames of a chosen length. It then reads transforms or animator state, so the
 * expected values follow from the number of frames and their duration. The smoothing formula is
 * also called once on its own, for a case the scene test does not reach.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "instruments/follow_camera.h"
#include "instruments/spinners.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/render/animator.h"

namespace bl {
namespace {

class MoversTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // One scene with no function to fill it, so a test meets only the objects it creates.
        engine.setBuildList({{"Empty", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
    }
    Scene& scene() { return engine.activeScene(); }
    GameObject& player(Vec3 at) {
        GameObject& p = scene().createObject("Player");
        p.setTag("Player");
        p.transform().setPosition(at);
        return p;
    }
    float yaw(const GameObject& o) { return o.transform().eulerAngles().y; }

    Engine engine;
};

TEST_F(MoversTest, FollowCameraKeepsToTheMiddleAndClosesOnTheVehicleSmoothly) {
    GameObject& rig = scene().createObject("CameraRig");
    rig.transform().setPosition({0.f, 2.f, 100.f});
    auto* follow = rig.addComponent<mycamerafollow>();
    follow->smoothTime = 0.5f;
    engine.runFrames(5, 1.0 / 60.0);  // no "Player" yet: nothing to follow
    EXPECT_EQ(rig.transform().position(), Vec3(0.f, 2.f, 100.f));

    // Height and distance already match the rig, so the goal differs only by 5 sideways and any
    // movement at all would be wrong.
    GameObject& bus = player({5.f, 2.f, 100.f});
    engine.runFrames(10, 1.0 / 60.0);
    EXPECT_EQ(rig.transform().position(), Vec3(0.f, 2.f, 100.f)) << "the sideways position never follows";

    // Damped: it moves toward the goal without reaching it in a frame, never passing it.
    bus.transform().setPosition({5.f, 2.f, 110.f});
    engine.runFrame(1.0 / 60.0);
    const float afterOne = rig.transform().position().z;
    EXPECT_GT(afterOne, 100.f);
    // Less than 1 of the 10 metres in the first frame: the movement has to build up, not jump.
    EXPECT_LT(afterOne, 101.f);
    float last = afterOne;
    // 180 frames are 3 s, six times the smoothing time of 0.5 s, which leaves less than a
    // centimetre to go.
    for (int i = 0; i < 180; ++i) {
        engine.runFrame(1.0 / 60.0);
        const float zNow = rig.transform().position().z;
        EXPECT_GE(zNow, last);
        EXPECT_LE(zNow, 110.f);
        last = zNow;
    }
    EXPECT_NEAR(last, 110.f, 0.01f);

    // A destroyed target is replaced by the next "Player" object.
    scene().destroy(bus);
    // Higher as well as farther on, so this also shows that the rig follows the height.
    player({0.f, 3.f, 200.f});
    engine.runFrames(240, 1.0 / 60.0);
    EXPECT_NEAR(rig.transform().position().z, 200.f, 0.05f);
    EXPECT_NEAR(rig.transform().position().y, 3.f, 0.05f);
}

TEST_F(MoversTest, SmoothDampWithNoSmoothingTimeReachesTheGoalAlmostAtOnce) {
    Vec3 velocity(0.f);
    // The velocity is passed by reference and carries the motion from one call to the next. With a
    // time of 0 the formula must still give a finite result and cover all 10 metres in one frame.
    const Vec3 next = mycamerafollow::smoothDamp({0, 0, 0}, {0, 0, 10}, velocity, 0.f, 1.f / 60.f);
    EXPECT_NEAR(next.z, 10.f, 1e-3f);
}

TEST_F(MoversTest, TouchRotateTurnsOnlyWithTheFirstFingersDrag) {
    GameObject& table = scene().createObject("Turntable");
    table.addComponent<TouchRotate>();
    Input& input = engine.service<Input>();
    // Keeps the mouse from acting as a finger, so the touches below are the only ones.
    input.mouseAsTouch = false;

    input.touchDown(1, {100.f, 300.f});
    engine.runFrame(1.0 / 60.0);  // pressed: no turn
    // Pressed a frame after finger 1, which makes finger 1 the first beyond doubt.
    input.touchDown(2, {900.f, 300.f});
    engine.runFrame(1.0 / 60.0);  // stationary
    EXPECT_NEAR(yaw(table), 0.f, 1e-4f);

    // 100 px to the right with the first finger, the second dragging the other way.
    input.touchMove(1, {200.f, 300.f});
    input.touchMove(2, {500.f, 300.f});
    engine.runFrame(1.0 / 60.0);
    // 100 pixels give 20 degrees, 0.2 a pixel. Finger 2 moved 400 pixels the other way and would
    // have swamped that had it counted.
    EXPECT_NEAR(yaw(table), 20.f, 1e-3f);
    engine.runFrame(1.0 / 60.0);  // held still: no further turn
    input.touchUp(1, {200.f, 300.f});
    engine.runFrame(1.0 / 60.0);
    EXPECT_NEAR(yaw(table), 20.f, 1e-3f);
}

TEST_F(MoversTest, SpinnersTurnPerFrameWhateverTheRateAndTheTimeScale) {
    GameObject& cube = scene().createObject("FinishCube");
    cube.addComponent<FinishCubeRotate>();
    GameObject& wheel = scene().createObject("Wheel");
    wheel.addComponentWith<rot>([](rot& r) { r.rotatespeed = 0.2f; });
    GameObject& sign = scene().createObject("Sign");
    sign.addComponentWith<Rotate>([](Rotate& r) { r.rotatespeed = 1.f; });

    engine.runFrames(60, 1.0 / 60.0);  // a second at 60 frames
    EXPECT_NEAR(yaw(cube), 18.f, 1e-2f);
    // Half as many frames in the same second give half the turn: 60 frames make 18 degrees, 0.3
    // each, and 30 more add 9. A turn measured by time would have added 18 again.
    engine.runFrames(30, 1.0 / 30.0);  // a second at 30 frames
    EXPECT_NEAR(yaw(cube), 27.f, 1e-2f);
    engine.setTimeScale(0.f);
    // Ten more frames bring the total to 100, so the sign at 1 degree a frame stands at 100 and
    // the wheel at 0.2 stands at 20.
    engine.runFrames(10, 1.0 / 60.0);
    EXPECT_NEAR(yaw(cube), 30.f, 1e-2f) << "paused play still turns them";
    EXPECT_NEAR(yaw(sign), 100.f, 1e-2f);
    EXPECT_NEAR(wheel.transform().eulerAngles().x, 20.f, 0.05f);  // about x, clear of the pole at 90
}

TEST_F(MoversTest, HornAnimationHoldsWhileTheButtonIsHeld) {
    GameObject& horn = scene().createObject("HornButton");
    horn.setTag("horn");
    auto* animator = horn.addComponent<Animator>();
    animator->addBool("Horn_Pressed");
    auto* anim = scene().createObject("Horn").addComponent<HORNAnim>();
    // Has to exist before the first frame, in which the component reports the button it found.
    LogCapture log;
    engine.runFrame(1.0 / 60.0);
    EXPECT_TRUE(log.contains("HornButton"));

    anim->pointerdown();
    // Half a second without another call shows that the flag stays set until release and is not a
    // pulse.
    engine.runFrames(30, 1.0 / 60.0);
    EXPECT_TRUE(animator->getBool("Horn_Pressed"));
    anim->pointerUp();
    engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(animator->getBool("Horn_Pressed"));
}

}  // namespace
}  // namespace bl
