#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/traffic/touch_driving.h"

namespace bl {
namespace {

/// A scene with the run's touch pads, the input service and the player's driving.
struct PadsScene {
    PadsScene() {
        log::setEcho(false);
        engine.setBuildList(
            {{"Run", [this](Scene& s) { pads = s.createObject("Hud").addComponent<TouchDrivingControls>(); }}});
        engine.startScene(0);
        engine.service<Input>();
        engine.addService<PlayerDriving>();
    }
    Engine engine;
    TouchDrivingControls* pads = nullptr;
};

/// The pads' scene and the input record the player's driving fills.
class PlayerDrivingTest : public ::testing::Test, protected PadsScene {
protected:
    Input& input = engine.service<Input>();
    VehicleInput& record = VehicleInputSource::current()->input();
};

TEST_F(PlayerDrivingTest, KeysAndTouchPadsDriveAndLetGoOfWhatAScriptSet) {
    record.throttle = 0.6f;  // as a script or the autopilot leaves it
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(record.throttle, 0.6f) << "nobody touched a control";

    input.keyDown(Key::W);
    input.keyDown(Key::A);
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(record.throttle, 1.f);
    EXPECT_FLOAT_EQ(record.steer, -1.f);
    input.keyUp(Key::W);
    input.keyUp(Key::A);
    engine.runFrames(2, 1.0 / 60);
    EXPECT_FLOAT_EQ(record.throttle, 0.f) << "letting go of the keys lets go of the pedal";

    // The handbrake from its pad or its key, and let go of.
    pads->HandbrakeDown();
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(record.handbrake);
    pads->HandbrakeUp();
    input.keyDown(Key::Space);
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(record.handbrake);
    input.keyUp(Key::Space);
    engine.runFrames(2, 1.0 / 60);
    EXPECT_FALSE(record.handbrake);

    pads->BrakeDown();
    pads->RightDown();
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(record.brake, 1.f);
    EXPECT_FLOAT_EQ(record.steer, 1.f);
    pads->gameObject().setActive(false);  // a pause panel over the pads
    engine.runFrames(2, 1.0 / 60);
    EXPECT_FLOAT_EQ(record.brake, 0.f);
    EXPECT_FALSE(pads->brake);
}

TEST_F(PlayerDrivingTest, TiltSteersOnlyWhenNoPadKeyOrGamepadDoes) {
    input.setTiltSteer(0.4f);
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(record.steer, 0.4f);
    input.setTiltSteer(-3.f);  // past full lock
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(record.steer, -1.f);

    pads->RightDown();  // a thumb on a pad wins over the tilt
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(record.steer, 1.f);
    pads->RightUp();
    input.keyDown(Key::D);
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(record.steer, 1.f);
    input.keyUp(Key::D);

    input.setGamepadConnected(true);  // a gamepad's centred stick is still the gamepad's
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(record.steer, 0.f);
    input.setGamepadConnected(false);

    input.setTiltSteer(std::nullopt);  // tilt steering turned off
    engine.runFrames(2, 1.0 / 60);
    EXPECT_FLOAT_EQ(record.steer, 0.f);
}

}  // namespace
}  // namespace bl
