// The steering pads of a run as a thumb uses them: held, the vehicle turns; let go, the run
// straightens it while the player drives on, and lets go of the wheel with the last pedal.

#include <gtest/gtest.h>

#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/traffic/touch_driving.h"
#include "platform/vehicle/vehicle_controller.h"
#include "tests/run/run_test_support.h"

namespace bl {
namespace {

using testing::RunTest;

class TouchSteeringTest : public RunTest {};

TEST_F(TouchSteeringTest, LettingGoOfEveryPadLeavesNoSteeringHeld) {
    engine.service<Input>();
    engine.addService<PlayerDriving>();
    loadRun(0);
    untilStarted();
    auto* pads = scene().findObjectOfType<TouchDrivingControls>();
    ASSERT_NE(pads, nullptr);
    ASSERT_TRUE(pads->straightenOnRelease);
    VehicleInput& record = VehicleInputSource::current()->input();

    pads->GasDown();
    frames(150);  // up to speed, where the run straightens the vehicle
    pads->RightDown();
    frames(20);
    EXPECT_FLOAT_EQ(record.steer, 1.f);
    pads->RightUp();
    frames(1);
    EXPECT_LT(record.steer, 0.f) << "with the gas still held, the run steers the turn back out";

    // Everything let go while the nose still points off the road's line: nothing stays on the
    // wheel (a corrective steer written on the last frame would be held for good).
    pads->GasUp();
    frames(3);
    EXPECT_FLOAT_EQ(record.steer, 0.f);
    EXPECT_FLOAT_EQ(record.throttle, 0.f);
}

}  // namespace
}  // namespace bl
