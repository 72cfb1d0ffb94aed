/*
 * Drives the player vehicles down a flat test road with scripted pedals and steering and checks
 * how they move. A test builds a Road, spawns a vehicle, lets it stand briefly, writes to the
 * shared input and advances the simulation with drive, then reads speed, position and tilt back
 * from the controller. Input keeps its last value until it is written again, so a pedal stays down
 * across drive calls. Velocities handed to the rigidbody are in metres a second, hence the
 * division by 3.6, while the controller's speeds are compared in km/h. Forward is +z and positive
 * steering leads towards +x.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/traffic/touch_driving.h"
#include "platform/vehicle/wheel_collider.h"
#include "tests/scenes/vehicle_test_support.h"

namespace bl {
namespace {

using testing::Road;

// Yaw in radians, zero when facing down the road along +z and positive towards +x: a forward of
// (1, 0, 1) gives a quarter of pi. The x before z order is what puts zero on the road's axis.
float heading(const VehicleController& v) {
    const Vec3 f = v.transform().forward();
    return std::atan2(f.x, f.z);
}

/// Full throttle from a standstill until the speed stops growing.
struct TopSpeedRun {
    float highest = 0.f;
    int highestGear = 0;
    bool sawShift = false;
    float rpmMax = 0.f;
};

// Samples after every single physics step, so a brief overshoot of speed or revs, or a short gear
// change, is not lost between readings: 60 seconds give 3000 samples. The throttle is still down
// on return.
TopSpeedRun runFlatOut(Road& road, VehicleController& v, float seconds) {
    TopSpeedRun r;
    road.input().throttle = 1.f;
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
        road.drive(0.02f);
        r.highest = std::max(r.highest, v.speed());
        r.highestGear = std::max(r.highestGear, v.currentGear());
        r.sawShift = r.sawShift || v.changingGear();
        r.rpmMax = std::max(r.rpmMax, v.engineRPM());
    }
    return r;
}

TEST(VehicleDriving, ReachesItsTopSpeedThroughTheGearsAndNoFurther) {
    struct Case {
        const char* vehicle;
        float seconds;
    };
    for (const Case& c : {Case{"PlayerCar1", 60.f}, Case{"PlayerCar7", 40.f}}) {
        SCOPED_TRACE(c.vehicle);
        Road road;
        VehicleController& v = road.spawn(c.vehicle);
        road.drive(0.5f);
        const TopSpeedRun r = runFlatOut(road, v, c.seconds);
        // The peak must land in a narrow band, from 97% of the limit up to the limit itself. As it
        // is the highest of all samples, one step over the limit fails the test.
        EXPECT_GE(r.highest, v.maximumSpeed * 0.97f);
        EXPECT_LE(r.highest, v.maximumSpeed);
        EXPECT_EQ(r.highestGear, v.gearboxTuning.gears) << "an automatic box ends in top gear";
        EXPECT_TRUE(r.sawShift);
        EXPECT_LE(r.rpmMax, v.gearboxTuning.maxRpm + 1.f);
        EXPECT_EQ(v.direction(), 1);
        EXPECT_GT(v.transform().up().y, 0.999f) << "flat out on a straight road it stays level";
    }
}

TEST(VehicleDriving, NosAndTurboAreFelt) {
    // Each call gets a fresh road and sets the extras before the first step. The NOS input is held
    // in all three runs, so the plain run also shows that the button alone adds nothing. The start
    // is measured after the half second of standing, which leaves just the throttle's distance.
    auto distanceIn4s = [](bool nos, bool turbo, float* top) {
        Road road;
        VehicleController& v = road.spawn("PlayerCar6");
        v.useNOS = nos;
        v.useTurbo = turbo;
        road.drive(0.5f);
        road.input().nos = true;
        const float z0 = v.transform().position().z;
        road.input().throttle = 1.f;
        road.drive(4.f);
        *top = v.topSpeed();
        return v.transform().position().z - z0;
    };
    float plainTop = 0.f, nosTop = 0.f, turboTop = 0.f;
    const float plain = distanceIn4s(false, false, &plainTop);
    const float withNos = distanceIn4s(true, false, &nosTop);
    const float withTurbo = distanceIn4s(false, true, &turboTop);
    EXPECT_GT(withNos, plain * 1.1f);
    EXPECT_GT(withTurbo, plain * 1.05f);
    EXPECT_GT(turboTop, plainTop);
    EXPECT_EQ(plainTop, 190.f) << "NOS held without the extra bought does nothing";
}

TEST(VehicleDriving, BrakingStopsItAndTheBrakingAssistStopsItSooner) {
    // Measures from the moment the brake goes down, at about 27.8 m/s. The brake lights are read
    // 0.2 s into the braking, while the bus is still rolling.
    auto stoppingDistance = [](float assist, bool* lightsOn) {
        Road road;
        VehicleController& v = road.spawn("PlayerCar1");
        v.brakingAssistStrength = assist;
        road.drive(0.5f);
        v.rigidbody()->setVelocity({0, 0, 100.f / 3.6f});
        road.drive(0.1f);
        const float z0 = v.transform().position().z;
        road.input().brake = 1.f;
        road.drive(0.2f);
        *lightsOn = v.isBraking();
        // The loop ends just above zero because a brake held at a standstill turns into reverse.
        // Its cap of 1000 steps is 20 seconds; running into it leaves the counter at 1001, which
        // fails the check below.
        int steps = 0;
        while (v.forwardSpeed() > 0.5f && steps++ < 1000) road.drive(0.02f);
        EXPECT_LT(steps, 1000) << "it stops";
        return v.transform().position().z - z0;
    };
    bool lights = false;
    const float normal = stoppingDistance(1.f, &lights);
    EXPECT_TRUE(lights);
    const float upgraded = stoppingDistance(4.f, &lights);
    // Stopping from 27.8 m/s within 60 m takes a mean deceleration of about 6.4 m/s².
    EXPECT_LT(normal, 60.f) << "a bus at 100 km/h stops in a reasonable distance";
    EXPECT_LT(upgraded, normal * 0.8f);
}

TEST(VehicleDriving, HoldingTheBrakeAtAStandstillReversesAndThrottleDrivesOnAgain) {
    Road road;
    VehicleController& v = road.spawn("PlayerCar6");
    road.drive(0.5f);
    road.input().brake = 1.f;
    road.drive(3.f);
    EXPECT_EQ(v.direction(), -1);
    EXPECT_LT(v.forwardSpeed(), -10.f);
    // Forward speed is negative in reverse, so the limit is a lower bound, with half a km/h of
    // slack.
    EXPECT_GE(v.forwardSpeed(), -v.reverseMaximumSpeed - 0.5f);
    road.input().brake = 0.f;
    road.input().throttle = 1.f;
    road.drive(4.f);
    EXPECT_EQ(v.direction(), 1);
    EXPECT_GT(v.forwardSpeed(), 20.f);
}

TEST(VehicleDriving, SteeringTurnsTowardsItsSignAndTheAssistMakesLaneChangesQuicker) {
    // Multiplying by side folds left and right into one set of checks: steering at -1 must give a
    // negative x, heading and wheel angle, whose products are positive again.
    for (float side : {1.f, -1.f}) {
        Road road;
        VehicleController& v = road.spawn("PlayerCar6");
        road.drive(0.5f);
        v.rigidbody()->setVelocity({0, 0, 50.f / 3.6f});
        road.input().throttle = 0.3f;
        road.input().steer = side;
        road.drive(1.5f);
        EXPECT_GT(side * v.transform().position().x, 1.f);
        EXPECT_GT(side * heading(v), 0.2f);
        // The front wheels' models show the steering.
        EXPECT_GT(side * v.wheels()[0]->steerAngle(), 1.f);
    }

    // The same flick at 120 km/h with the stock and the fully upgraded steering assist.
    auto lateralAfterFlick = [](float assist, float* wobble) {
        // The sideways distance is read while the wheel is still over, so it measures response
        // alone. The yaw rate is read a second after the wheel is straight, so it measures what
        // swing is left.
        Road road;
        VehicleController& v = road.spawn("PlayerCar1");
        v.steeringAssistStrength = assist;
        road.drive(0.5f);
        v.rigidbody()->setVelocity({0, 0, 120.f / 3.6f});
        road.input().throttle = 0.5f;
        road.input().steer = 1.f;
        road.drive(0.5f);
        const float dx = v.transform().position().x;
        road.input().steer = 0.f;
        road.drive(1.f);
        *wobble = std::abs(v.rigidbody()->angularVelocity().y);
        EXPECT_GT(v.transform().up().y, 0.99f);
        return dx;
    };
    float stockWobble = 0.f, upgradedWobble = 0.f;
    const float stock = lateralAfterFlick(1.f, &stockWobble);
    const float upgraded = lateralAfterFlick(4.f, &upgradedWobble);
    EXPECT_GT(stock, 0.1f);
    EXPECT_GT(upgraded, stock * 1.2f) << "quicker";
    EXPECT_LE(upgradedWobble, stockWobble + 1e-3f) << "and steadier once the wheel is straight";
}

TEST(VehicleDriving, ABusSlalomAtHighwaySpeedStaysOnItsWheels) {
    Road road;
    VehicleController& v = road.spawn("PlayerCar5");  // the double-decker, the tallest
    road.drive(0.5f);
    v.rigidbody()->setVelocity({0, 0, 130.f / 3.6f});
    road.input().throttle = 1.f;
    float lowestUp = 1.f;
    float widest = 0.f;
    // Runs 400 steps, or 8 seconds. The offset of 20 makes the first swing last steps 0 to 19 to
    // the right, then 20 to 59 to the left, 60 to 99 to the right, and so on.
    for (int i = 0; i < 8 * 50; ++i) {
        // Full lock, switched every 0.8 s, starting with a half swing so the weave is centred.
        road.input().steer = ((i + 20) / 40) % 2 == 0 ? 1.f : -1.f;
        road.drive(0.02f);
        lowestUp = std::min(lowestUp, v.transform().up().y);
        widest = std::max(widest, std::abs(v.transform().position().x));
    }
    // An up.y of 0.97 is a lean of about 14 degrees, and the lowest value of the whole weave
    // counts, not the last.
    EXPECT_GT(lowestUp, 0.97f);
    EXPECT_GT(v.speed(), 100.f);
    EXPECT_LT(widest, 12.f) << "full lock at speed is a lane change, not a spin";
    for (const WheelCollider* w : v.wheels()) EXPECT_TRUE(w->isGrounded());
}

TEST(VehicleDriving, WithoutEngineOrControlThePedalsDoNothing) {
    struct Case {
        const char* what;
        bool engine;
        bool control;
    };
    // Each case takes away one condition and keeps the other, so either one missing must be enough
    // to hold the bus still.
    for (const Case& c : {Case{"engine off", false, true}, Case{"control off", true, false}}) {
        SCOPED_TRACE(c.what);
        Road road;
        VehicleController& v = road.spawn("PlayerCar1");
        v.setEngineRunning(c.engine);
        v.canControl = c.control;
        road.drive(0.5f);
        // Taken after the half second of standing, so any settling on the wheels does not count as
        // driving.
        const Vec3 start = v.transform().position();
        road.input().throttle = 1.f;
        road.input().steer = 1.f;
        road.drive(2.f);
        EXPECT_LT(glm::length(v.transform().position() - start), 0.05f);
        EXPECT_LT(v.speed(), 0.5f);
    }
}

TEST(VehicleDriving, WithoutControlItRollsOnAsItWasGoing) {
    Road road;
    VehicleController& v = road.spawn("PlayerCar1");
    v.canControl = false;
    road.drive(0.2f);
    // About 82 km/h, which would cover 91 m in 4 seconds with no loss. The limits below leave room
    // for coasting losses but not for a working brake.
    v.rigidbody()->setVelocity({0, 0, 22.857f});
    road.input().brake = 1.f;  // the player's pedals are ignored
    road.drive(4.f);
    EXPECT_GT(v.speed(), 70.f);
    EXPECT_GT(v.transform().position().z, 80.f);
}

TEST(VehicleDriving, StandsStillAtRest) {
    Road road;
    VehicleController& v = road.spawn("PlayerCar4");
    road.drive(1.f);
    EXPECT_NEAR(v.transform().position().y, Road::rideHeight("PlayerCar4"), 0.02f)
        << "set down at the ride height, it neither sinks nor rises";
    const Vec3 settled = v.transform().position();
    road.drive(3.f);
    EXPECT_LT(glm::length(v.transform().position() - settled), 1e-3f);
}

// Inputs depend on the step number alone, so a difference between two runs can only come from the
// simulation. It covers 5 s of throttle, 1 s of coasting and 2 s of braking under a steady weave,
// sampled every 20 steps for 20 positions.
std::vector<Vec3> scriptedRun() {
    Road road;
    VehicleController& v = road.spawn("PlayerCar2");
    std::vector<Vec3> path;
    for (int i = 0; i < 400; ++i) {
        road.input().throttle = i < 250 ? 1.f : 0.f;
        road.input().brake = i >= 300 ? 1.f : 0.f;
        road.input().steer = std::sin(i * 0.05f);
        road.drive(0.02f);
        if (i % 20 == 0) path.push_back(v.transform().position());
    }
    return path;
}

TEST(VehicleDriving, TwoIdenticalRunsDriveIdentically) {
    const auto first = scriptedRun();
    const auto second = scriptedRun();
    ASSERT_EQ(first.size(), second.size());
    // Compares the floats exactly, with no tolerance. The size check above is an ASSERT so that a
    // mismatch stops the test before second is indexed out of range.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "sample " << i;
}

TEST(VehicleDriving, AtHighwaySpeedATapOfTheSteeringIsALaneAndHeldSteeringKeepsTheSpeed) {
    constexpr float kKmh = 130.f;
    for (const auto& info : scenes::playerVehicles()) {
        SCOPED_TRACE(info.templateName);
        // As the run sets it up.
        auto highway = [&](VehicleController& v) -> VehicleController& {
            v.lateralGrip = info.highwayLateralGrip;
            return v;
        };
        {
            // The inner block ends this road, its engine and its vehicle before the next one is
            // built for the tap.
            Road road;
            VehicleController& v = highway(road.spawn(info.templateName));
            road.drive(0.5f);
            v.rigidbody()->setVelocity({0, 0, kKmh / 3.6f});
            road.input().throttle = 1.f;
            road.input().steer = 1.f;
            road.drive(1.6f);
            EXPECT_GT(v.forwardSpeed(), kKmh * 0.95f) << "held steering scrubs off no more than a little";
        }
        // A thumb's tap on a steering pad, then the run's straightening once it lets go.
        Road road;
        VehicleController& v = highway(road.spawn(info.templateName));
        road.drive(0.5f);
        v.rigidbody()->setVelocity({0, 0, kKmh / 3.6f});
        road.input().throttle = 1.f;
        road.input().steer = 1.f;
        road.drive(0.4f);
        // The clock starts at 0.4 to include the tap already driven, and -1 marks that the 2.7
        // mark has not been passed yet.
        float seconds = 0.4f, reached = -1.f;
        for (int i = 0; i < 80; ++i) {
            // Asked again before every step, so the correction follows the vehicle as it comes
            // straight.
            road.input().steer = straighteningSteer(v);
            road.drive(0.02f);
            seconds += 0.02f;
            if (reached < 0.f && v.transform().position().x > 2.7f) reached = seconds;
        }
        const float x = v.transform().position().x;
        EXPECT_GT(x, 2.7f);
        EXPECT_LT(x, 5.f) << "a lane, not two";
        // Without this check a vehicle that never got across would pass the next one, as -1 is
        // also below 1.
        EXPECT_GT(reached, 0.f);
        EXPECT_LT(reached, 1.f) << "most of a lane within a second";
        EXPECT_LT(std::abs(heading(v)), 0.01f) << "and straight again in it";
        EXPECT_GT(v.forwardSpeed(), kKmh * 0.97f);
    }
}

TEST(VehicleDriving, TheBombBusPassesEightyWithinAboutThreeSecondsOfAPutBack) {
    Road road;
    VehicleController& v = road.spawn("BombedBus");
    road.drive(0.5f);
    // 5 m/s is 18 km/h, so passing 80 in 3.2 s needs a mean acceleration of about 5.4 m/s².
    v.rigidbody()->setVelocity({0, 0, 5.f});  // the put-back's walking pace
    road.input().throttle = 1.f;
    road.drive(3.2f);
    EXPECT_GT(v.forwardSpeed(), 80.f);
}

}  // namespace
}  // namespace bl
