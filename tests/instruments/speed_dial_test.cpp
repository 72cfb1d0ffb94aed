// The lap race's roadside dial as the player meets it: its needle, not a cab's, follows the
// bus that is racing.

#include <gtest/gtest.h>

#include <cmath>

#include "core/keys.h"
#include "core/scene_table.h"
#include "instruments/speedometer_needles.h"
#include "platform/engine/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "tests/support/game_test.h"

namespace bl {
namespace {

class SpeedDialTest : public testing::GameTest {
protected:
    Scene& scene() { return engine.activeScene(); }
    void frames(int n) { engine.runFrames(n, 1.0 / 60.0); }
    /// How far the needle stands from the dial's angle about x at kmh (0 when exactly there).
    static float off(const GameObject& needle, float kmh) {
        const Quat want = eulerToQuat({Speedometers::needleAngle(kmh, 13.f, -196.f), 0.f, 0.f});
        return 1.f - std::abs(glm::dot(needle.transform().rotation(), want));
    }
};

TEST_F(SpeedDialTest, TheLapRacesDialRestsAtItsStartAndFollowsTheChosenBusNotACabNeedle) {
    // Not the first vehicle built: the one read is the first active, the chosen one.
    store->setInt(keys::selectedPlayerCarIndex, 2);
    ASSERT_TRUE(engine.startScene(scene_table::kLapRace));
    frames(3);

    const auto* meter = scene().findObjectOfType<Speedometers>();
    ASSERT_NE(meter, nullptr);
    GameObject* player = scene().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* car = player->getComponent<VehicleController>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(meter->RR.get(), car);
    ASSERT_NE(meter->needle.get(), nullptr);
    EXPECT_EQ(meter->needle->name(), "Needle");
    EXPECT_EQ(meter->needle->parent()->parent()->name(), "SpeedDial");
    EXPECT_GT(scene().findGameObjectsWithTag("light").size(), 1u) << "the cab's needles share the tag";

    // On the grid: at its start angle.
    EXPECT_LT(car->speed(), 1.f);
    EXPECT_LT(off(*meter->needle, 0.f), 1e-4f);

    // Under way: the angle the speed gives, well round from rest.
    car->rigidbody()->setVelocity(player->transform().forward() * (100.f / 3.6f));
    frames(2);
    ASSERT_GT(meter->vehiclespeed, 60.f);
    EXPECT_LT(off(*meter->needle, meter->vehiclespeed), 1e-4f);
    EXPECT_GT(off(*meter->needle, 0.f), 0.1f) << "turned away from rest";
}

}  // namespace
}  // namespace bl
