/*
 * Checks the cab needles, the dashboard read-out and the world dial in two ways. The first two
 * tests call the static angle and read-out functions with fixed numbers. The fixture's tests put a
 * vehicle on a test road, set its body's velocity, let the road run for a moment so the components
 * catch up, and compare what is shown with those same functions. The vehicle settings are one
 * shared instance, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "instruments/speedometer_needles.h"
#include "platform/render/shapes.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text3d.h"
#include "platform/ui/ui_authoring.h"
#include "tests/scenes/vehicle_test_support.h"

namespace bl {
namespace {

TEST(NeedleAngles, FollowSpeedRpmAndTheUnit) {
    struct Case {
        float kmh, rpm;
        SpeedUnit unit;
        // Expected angles in degrees, falling as the value rises. At 100 km/h the speed needle
        // gives 160 - 150 = 10, or 160 - 62 = 98 on the mph dial; the canvas needle starts from
        // 120 and gives 120 - 100 = 20, or 120 - 62 = 58.
        float speedNeedle, rpmNeedle, canvasNeedle;
    };
    const Case cases[] = {
        {0.f, 0.f, SpeedUnit::Kmh, 160.f, 160.f, 120.f},     // at rest
        {100.f, 1000.f, SpeedUnit::Kmh, 10.f, 140.f, 20.f},  // km/h dial
        {100.f, 1000.f, SpeedUnit::Mph, 98.f, 140.f, 58.f},  // mph dial
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MeterNeedle::speedNeedleAngle(c.kmh, c.unit), c.speedNeedle);
        EXPECT_FLOAT_EQ(MeterNeedle::rpmNeedleAngle(c.rpm), c.rpmNeedle);
        EXPECT_FLOAT_EQ(MeterNeedle::canvasNeedleAngle(c.kmh, c.unit), c.canvasNeedle);
    }
    // The world dial: 13 at rest, -196 at 180, unclamped beyond.
    EXPECT_FLOAT_EQ(Speedometers::needleAngle(0.f, 13.f, -196.f), 13.f);
    // The sweep is 13 + 196 = 209 degrees over 180 km/h, so half the range gives 13 - 104.5 =
    // -91.5.
    EXPECT_FLOAT_EQ(Speedometers::needleAngle(90.f, 13.f, -196.f), -91.5f);
    EXPECT_FLOAT_EQ(Speedometers::needleAngle(180.f, 13.f, -196.f), -196.f);
    EXPECT_LT(Speedometers::needleAngle(220.f, 13.f, -196.f), -196.f);
}

TEST(SpeedReadout, CutsTheSpeedAndFillsTheBars) {
    const auto r = speedometercarsnew::readout(87.9f, 3, 220.f);
    EXPECT_EQ(r.speed, 87);
    EXPECT_EQ(r.gear, 3.f);
    EXPECT_FLOAT_EQ(r.gearFill, 0.5f);
    // The bar fills from the uncut speed: 87.9 / 220 = 0.3995, where the shown 87 would give
    // 0.3955 and miss the tolerance.
    EXPECT_NEAR(r.speedFill, 0.3995f, 1e-4f);
    EXPECT_EQ(speedometercarsnew::readout(-3.7f, -1, 0.f).speed, -3) << "cut toward zero; no top speed fills nothing";
}

/// A vehicle on the test road with its needles in the cab, and a dashboard looking at it.
class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        VehicleSettings::instance() = VehicleSettings{};
        car = &road.spawn("PlayerCar1");
        Scene& s = road.engine.activeScene();
        GameObject& dash = s.createObject("Dashboard");
        meter = dash.addComponent<MeterNeedle>();
        canvasNeedle = &s.createObject("CanvasNeedle");
        meter->KMHNeedleCanvas = canvasNeedle;
        readout = dash.addComponent<speedometercarsnew>();
        readout->player = &car->gameObject();
        readout->textspeed = &ui::text3d(s, "Speed", Vec3(0.f), "");
        readout->textgear = &ui::text3d(s, "Gear", Vec3(0.f), "");
        GameObject& canvas = ui::canvas(s, "Bars");
        readout->speedbar = &ui::fillBar(canvas, "SpeedBar", ui::fill(), colors::white).gameObject();
        readout->gearbar = &ui::fillBar(canvas, "GearBar", ui::fill(), colors::white).gameObject();
    }
    void TearDown() override { VehicleSettings::instance() = VehicleSettings{}; }

    // Looks the tag up afresh on each call, so it reads whichever object carries it now; some
    // object must carry it.
    float z(const char* tag) { return road.engine.activeScene().findWithTag(tag)->transform().eulerAngles().z; }

    // Holds the engine, and so the scene that the pointers below refer into; they own nothing.
    testing::Road road;
    VehicleController* car = nullptr;
    MeterNeedle* meter = nullptr;
    speedometercarsnew* readout = nullptr;
    GameObject* canvasNeedle = nullptr;
};

TEST_F(DashboardTest, NeedlesAndReadOutsFollowTheVehicleAndHoldWhileItCannotBeControlled) {
    road.input().throttle = 1.f;
    road.drive(0.5f);
    car->rigidbody()->setVelocity({0, 0, 60.f / 3.6f});
    road.drive(0.2f);
    ASSERT_GT(car->speed(), 30.f);
    // At 1.5 degrees per km/h, two degrees let the needle trail the speed by about 1.3 km/h.
    EXPECT_NEAR(z("light"), MeterNeedle::speedNeedleAngle(car->speed(), SpeedUnit::Kmh), 2.f);
    EXPECT_NEAR(z("light1"), MeterNeedle::rpmNeedleAngle(car->engineRPM()), 3.f);
    EXPECT_NEAR(canvasNeedle->transform().eulerAngles().z, MeterNeedle::canvasNeedleAngle(car->speed(), SpeedUnit::Kmh),
                2.f);
    EXPECT_LT(z("light"), 160.f - 30.f) << "the speed needle turned away from rest";
    EXPECT_EQ(readout->textspeed->text, std::to_string(static_cast<int>(car->speed())));
    EXPECT_EQ(readout->textgear->text, std::to_string(car->currentGear()));
    EXPECT_NEAR(readout->speedbar->getComponent<Image>()->fillAmount(), car->speed() / car->maximumSpeed, 0.02f);

    // Control taken away (a countdown, a crash): the needles stay where they were.
    car->canControl = false;
    Transform& needle = road.engine.activeScene().findWithTag("light")->transform();
    // The local rotation is compared because the needle rides in the cab, and its world rotation
    // would change with the vehicle's own.
    const Quat held = needle.localRotation();
    car->rigidbody()->setVelocity({0, 0, 0});
    road.drive(0.3f);
    // From above 30 to below 20 km/h is a drop of over 10, which would swing a live needle by more
    // than 15 degrees.
    ASSERT_LT(car->speed(), 20.f);
    EXPECT_NEAR(glm::dot(needle.localRotation(), held), 1.f, 1e-5f) << "the needle stays where it stood";
}

TEST_F(DashboardTest, FollowsAVehicleSpawnedInPlaceOfAnotherAndANeedleRetagged) {
    Scene& s = road.engine.activeScene();
    road.drive(0.2f);
    s.destroy(car->gameObject());
    // The fixture's car pointer still refers to the destroyed vehicle, so the rest of the test
    // goes through next alone.
    VehicleController& next = road.spawn("PlayerCar1", Vec3(10.f, 0.f, 0.f));
    road.drive(0.5f);
    next.rigidbody()->setVelocity({0, 0, 80.f / 3.6f});
    road.drive(0.2f);
    ASSERT_GT(next.speed(), 30.f);
    EXPECT_EQ(meter->currentCarController.get(), &next);
    EXPECT_NEAR(z("light"), MeterNeedle::speedNeedleAngle(next.speed(), SpeedUnit::Kmh), 2.f);

    // The needle found loses its tag: another carrying it takes over.
    s.findWithTag("light")->setTag("Untagged");
    GameObject& spare = s.createObject("SpareNeedle");
    spare.setTag("light");
    road.drive(0.1f);
    EXPECT_EQ(meter->KMHNeedle.get(), &spare);
    EXPECT_NEAR(spare.transform().eulerAngles().z, MeterNeedle::speedNeedleAngle(next.speed(), SpeedUnit::Kmh), 2.f);
}

TEST_F(DashboardTest, WorldDialTurnsAboutXWithTheSpeedAndFlattensTheOtherAxes) {
    // The world dial shares the speed needle's tag; it stands alone on this dashboard.
    road.engine.activeScene().destroy(*meter);
    auto* dial = meter->gameObject().addComponent<Speedometers>();
    Transform& needle = road.engine.activeScene().findWithTag("light")->transform();
    // The tilt about y and z gives the dial something to flatten: it has to write all three axes,
    // not x alone.
    needle.setEulerAngles({0.f, 30.f, 40.f});
    car->rigidbody()->setVelocity({0, 0, 90.f / 3.6f});
    road.drive(0.1f);
    // Built from the speed the dial itself last read, so a vehicle slowing down since its velocity
    // was set does not upset the comparison.
    const Quat expected = eulerToQuat({Speedometers::needleAngle(dial->vehiclespeed, 13.f, -196.f), 0.f, 0.f});
    EXPECT_NEAR(std::abs(glm::dot(needle.rotation(), expected)), 1.f, 1e-4f);
    EXPECT_GT(dial->vehiclespeed, 60.f);
    EXPECT_FLOAT_EQ(dial->desiredpos, 209.f);
}

TEST_F(DashboardTest, NoDashboardSwitchesTheMeterOffForGood) {
    VehicleSettings::instance().dashboardType = DashboardType::None;
    road.drive(0.1f);
    EXPECT_FALSE(meter->enabled());
    EXPECT_FALSE(meter->gameObject().activeSelf());
    // Choosing a dashboard again does not bring the meter back: the component stays disabled.
    VehicleSettings::instance().dashboardType = DashboardType::UserInterface;
    road.drive(0.1f);
    EXPECT_FALSE(meter->enabled());
}

}  // namespace
}  // namespace bl
