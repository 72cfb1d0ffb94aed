/*
 * Spawns the fixture's four-wheeled car on a flat road, drives it through its input and checks the
 * result, then swaps its wheel models. Input values stay set between drives, so each stage clears
 * the pedal of the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/vehicle/vehicle_fixture.h"

namespace bl {
namespace {

using testing::TestRoad;

TEST(VehicleFixture, ASpawnedCarStandsDrivesBrakesAndTurnsItsWheelsTowardsTheSteer) {
    TestRoad road;
    VehicleController& v = road.spawn();
    EXPECT_EQ(v.gameObject().name(), "TestCar(Clone)");
    EXPECT_EQ(v.wheels().size(), 4u);
    EXPECT_EQ(v.lights().size(), 4u);
    road.drive(1.f);
    // The origin rests one wheel radius plus half the suspension up: 0.35 + 0.1 = 0.45.
    EXPECT_NEAR(v.transform().position().y, testing::kTestRideHeight, 0.05f) << "set down on its wheels";
    EXPECT_LT(v.speed(), 1.f);

    road.input().throttle = 1.f;
    road.drive(4.f);
    const float fast = v.speed();
    EXPECT_GT(fast, 20.f);
    EXPECT_GT(v.transform().position().z, 5.f) << "forward is +z";

    // Held on, the brake stops the car and then reverses it: it comes to a stop on the way.
    road.input().throttle = 0.f;
    road.input().brake = 1.f;
    float slowest = fast;
    // Forty slices of 0.1 s, five physics steps each, catch the moment of standstill; one reading
    // after 4 s could find the car already reversing.
    for (int i = 0; i < 40; ++i) {
        road.drive(0.1f);
        slowest = std::min(slowest, v.speed());
    }
    EXPECT_LT(slowest, 2.f);

    road.input().brake = 0.f;
    road.input().steer = 1.f;
    road.drive(0.5f);
    for (const WheelCollider* w : v.wheels()) {
        if (!w->steers) continue;
        EXPECT_GT(w->steerAngle(), 0.f);
    }
}

TEST(VehicleFixture, AWheelSwapPutsTheNewModelWhereTheOldOneWas) {
    TestRoad road;
    VehicleController& v = road.spawn();
    const Vec3 before = v.wheels()[0]->model->transform().position();
    ASSERT_TRUE(Vehicles::changeWheels(v, "TestWheel"));
    // One physics step: 0.02 * 50 + 0.5 truncates to 1.
    road.drive(0.02f);
    for (const WheelCollider* w : v.wheels()) EXPECT_EQ(w->model->name(), "TestWheel(Clone)");
    EXPECT_NEAR(glm::distance(v.wheels()[0]->model->transform().position(), before), 0.f, 0.05f);
    EXPECT_FALSE(Vehicles::changeWheels(v, "NoSuchWheel"));
}

}  // namespace
}  // namespace bl
