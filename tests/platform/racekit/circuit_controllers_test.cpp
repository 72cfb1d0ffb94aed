// The circuit controllers on a real vehicle on a flat plane: the read-outs in the unit of the
// vehicle settings, and the drift assist that lets a car slide on the handbrake.

#include "platform/racekit/circuit_controllers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/build_list.h"
#include "scenes/player_vehicles.h"

namespace bl::racekit {
namespace {

// Spawns one player vehicle on a flat plane, drives it with scripted input at sixty frames a
// second, and checks what the controller reports and how far the car slides. The fixture puts the
// controller and a drift scorer on the same vehicle, so the scorer measures the slide
// independently of the controller. Two tests run the same handbrake manoeuvre with only the assist
// flag changed, so a difference in slip comes from the assist.
constexpr double kFrame = 1.0 / 60.0;

class CircuitControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        scenes::registerTemplates();
        engine.setBuildList({{"Plane", [](Scene& s) { s.createObject("Ground").addComponent<PlaneCollider>(); }}});
        // The scene must be running before the spawn below, which places the vehicle in the active
        // scene.
        ASSERT_TRUE(engine.startScene(0));
        const scenes::PlayerVehicleInfo& car = scenes::playerVehicles()[5];
        vehicle = Vehicles::spawn(engine.activeScene(), car.templateName, {0.f, car.rideHeight, 0.f},
                                  identityRotation(), false, true, true);
        ASSERT_NE(vehicle, nullptr);
        controller = vehicle->gameObject().addComponent<CircuitCarController>();
        drift = vehicle->gameObject().addComponent<DriftScorer>();
        drift->scoring = true;
    }
    // The settings are one shared instance that outlives the fixture, so a test that switches to
    // miles would otherwise change the unit for later tests.
    void TearDown() override { VehicleSettings::instance().speedUnit = SpeedUnit::Kmh; }

    /// Up to speed in a straight line, then the wheel turned with the handbrake held.
    void handbrakeTurn() {
        VehicleInput in;
        in.throttle = 1.f;
        vehicle->setInput(in);
        // 420 frames are 7 seconds of full throttle; the turn that follows is held for 120 frames,
        // or 2 seconds.
        engine.runFrames(420, kFrame);
        in.steer = 1.f;
        in.handbrake = true;
        in.throttle = 0.6f;
        vehicle->setInput(in);
        for (int i = 0; i < 120; ++i) {
            engine.runFrame(kFrame);
            // Keeps the peak, since the slip angle can fall again before the turn ends.
            maxSlip = std::max(maxSlip, drift->slipAngle());
        }
        // Two seconds with the controls released give a drift time to end before the callers read
        // the score.
        vehicle->setInput(VehicleInput{});
        engine.runFrames(120, kFrame);
    }

    Engine engine;
    VehicleController* vehicle = nullptr;
    CircuitCarController* controller = nullptr;
    DriftScorer* drift = nullptr;
    float maxSlip = 0.f;
};

TEST_F(CircuitControllerTest, ReadsSpeedInTheSettingsUnitGearAndNitro) {
    VehicleInput in;
    in.throttle = 1.f;
    vehicle->setInput(in);
    engine.runFrames(240, kFrame);
    EXPECT_NEAR(controller->currentSpeed, vehicle->speed(), 0.5f);
    EXPECT_EQ(controller->speedUnitName(), "KPH");
    EXPECT_EQ(controller->currentGear, vehicle->currentGear());
    EXPECT_EQ(controller->nitroCapacity, 0.f) << "no NOS bought, an empty bar";

    VehicleSettings::instance().speedUnit = SpeedUnit::Mph;
    vehicle->useNOS = true;
    // Refreshes without running a frame, so the speed is unchanged and only the unit differs: 100
    // km/h must read about 62.1.
    controller->refresh();
    EXPECT_NEAR(controller->currentSpeed, vehicle->speed() * 0.621371f, 0.01f);
    EXPECT_EQ(controller->speedUnitName(), "MPH");
    EXPECT_FLOAT_EQ(controller->nitroCapacity, vehicle->nosCapacity());
}

TEST_F(CircuitControllerTest, WithoutTheDriftAssistTheCarHardlySlides) {
    handbrakeTurn();
    EXPECT_LT(maxSlip, drift->minDriftAngle);
    EXPECT_EQ(drift->successfulDrifts(), 0);
}

TEST_F(CircuitControllerTest, TheDriftAssistSwingsTheTailOutIntoADriftThatScores) {
    // Set before the manoeuvre, so the assist is available from the first frame of the turn.
    controller->driftAssist = true;
    handbrakeTurn();
    EXPECT_GT(maxSlip, drift->minDriftAngle);
    EXPECT_EQ(drift->successfulDrifts(), 1);
    EXPECT_GT(drift->totalDriftPoints, 0.f);
    EXPECT_GT(drift->longestDrift, 0.5f);
    EXPECT_FALSE(controller->driftAssisting()) << "let go, the assist lets go";
}

}  // namespace
}  // namespace bl::racekit
