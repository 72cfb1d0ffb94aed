/*
 * Checks what the race screen writes to its heads-up display: lap and time rows by race type,
 * drift points, the wrong-way warning, speed and gear read-outs, and needle angles. A test loads
 * the race scene, adds racers so that the first becomes the player, and lets a frame pass for the
 * screen to find that player. It then sets numbers on the player's components by hand and either
 * runs another frame or calls the screen's own methods directly. The order matters: racers
 * register with the board of the loaded race manager, so load() has to come first.
 */
#include <cmath>
#include <utility>

#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text3d.h"
#include "tests/race/race_ui_fixture.h"

namespace bl::testing {
namespace {

using racekit::RaceType;

struct HudRows {
    std::string rank, lap, current, total, previous, best;
};

class RaceHudTest : public RaceUiTest {
protected:
    HudRows rows() {
        const RacingUI& r = ui().racingUI;
        return {text(r.rank),       text(r.lap), text(r.currentLapTime), text(r.totalTime), text(r.previousLapTime),
                text(r.bestLapTime)};
    }
};

TEST_F(RaceHudTest, RowsOfEachRaceType) {
    struct Case {
        RaceType type;
        HudRows expected;
    };
    // Checkpoints count over the whole race: 5 on the track times 3 laps gives 15, so the seventh
    // shows as "CP 7/15". A time trial drops the lap total even though totalLaps is 3, and a drift
    // race leaves the position blank. Best keeps its dashes since nothing is stored for this
    // scene.
    const Case cases[] = {
        {RaceType::Circuit,
         {"Pos 2/4", "Lap 2/3", "Current 00:31:20", "Total 01:40:05", "Last 01:05:10", "Best --:--:--"}},
        {RaceType::LapKnockout,
         {"Pos 2/4", "Lap 2/3", "Current 00:31:20", "Total 01:40:05", "Last 01:05:10", "Best --:--:--"}},
        {RaceType::SpeedTrap,
         {"Pos 2/4", "Lap 2/3", "Current 00:31:20", "Total 01:40:05", "Last 01:05:10", "Best --:--:--"}},
        {RaceType::TimeTrial,
         {"Pos 2/4", "Lap 2", "Current 00:31:20", "Total 01:40:05", "Last 01:05:10", "Best --:--:--"}},
        {RaceType::Checkpoints, {"Pos 2/4", "CP 7/15", "Time : 00:31:20", "", "", "Best --:--:--"}},
        {RaceType::Elimination,
         {"Pos 2/4", "Lap 2/3", "Time : 01:05:50", "Total 01:40:05", "Last 01:05:10", "Best --:--:--"}},
        {RaceType::Drift, {"", "Lap 2/3", "Time 00:31:20", "Total 01:40:05", "Last 01:05:10", "Best --:--:--"}},
    };
    // Each load starts the scene again with an empty board, so racer() makes a new player; the
    // type passed here also decides whether that player gets a drift scorer.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(racekit::raceTypeName(c.type)));
        load(c.type, [](RaceUI&, racekit::RaceDirector& d) {
            d.totalLaps = 3;
            d.countDownFrom = 1;
            d.eliminationInterval = 65.5f;  // the clock to the first elimination starts full
        });
        auto r = racers(4);
        // The fixture's grid waits for a start, so the count-down is begun by hand. seconds(1.1)
        // is 55 frames of 0.02 s, just past the one-second count. The expected "01:05:50" is the
        // 65.5 s interval, not the currentLapTime set below.
        if (c.type == RaceType::Elimination) {
            ui().StartCountDown(0.f);
            seconds(1.1);
        }
        // The player second of four, on a track of five checkpoints.
        racekit::RacerStats& p = *r[0];
        p.rank = 2;
        p.lap = 2;
        p.checkpoint = 7;
        p.checkpointCount = 5;
        p.currentLapTime = "00:31:20";
        p.totalTime = "01:40:05";
        p.previousLapTime = "01:05:10";
        frames(1);
        const HudRows got = rows();
        EXPECT_EQ(got.rank, c.expected.rank);
        EXPECT_EQ(got.lap, c.expected.lap);
        EXPECT_EQ(got.current, c.expected.current);
        EXPECT_EQ(got.total, c.expected.total);
        EXPECT_EQ(got.previous, c.expected.previous);
        EXPECT_EQ(got.best, c.expected.best);
    }
}

TEST_F(RaceHudTest, PreviousAndBestFallBackUntilThereIsATime) {
    load();
    auto r = racers(2);
    EXPECT_EQ(ui().GetPrevLapTime(), "Last --:--:--");
    EXPECT_EQ(ui().GetBestLapTime(), "Best --:--:--");
    // The best time is stored under the scene's name, while the last lap comes from the player's
    // stats. Both getters are called directly, so no frame is needed between the change and the
    // check.
    store->setString(keys::bestTime("RaceFixture"), "01:02:03");
    r[0]->previousLapTime = "00:59:99";
    EXPECT_EQ(ui().GetPrevLapTime(), "Last 00:59:99");
    EXPECT_EQ(ui().GetBestLapTime(), "Best 01:02:03");
}

TEST_F(RaceHudTest, DriftTexts) {
    struct Case {
        float total, current;
        int multiplier;
        const char *totalText, *currentText, *multiplierText;
    };
    // Zero current points blank the text, yet 0.4 still gives "+ 0 Pts", so the blank depends on
    // the value before rounding. Rounding precedes the comma: 999.6 becomes "1,000".
    const Case cases[] = {
        {12345.f, 0.f, 1, "12,345 Pts", "", ""},
        {0.f, 1234.4f, 2, "0 Pts", "+ 1,234 Pts", "x 2"},
        {999.6f, 0.4f, 5, "1,000 Pts", "+ 0 Pts", "x 5"},
    };
    load(RaceType::Drift);
    racers(3);
    auto* drift = ui().driftpointcontroller.get();
    ASSERT_NE(drift, nullptr);
    for (const Case& c : cases) {
        drift->totalDriftPoints = c.total;
        drift->currentDriftPoints = c.current;
        drift->driftMultiplier = c.multiplier;
        ui().DriftRaceUI();
        EXPECT_EQ(text(ui().driftUI.totalDriftPoints), c.totalText);
        EXPECT_EQ(text(ui().driftUI.currentDriftPoints), c.currentText);
        EXPECT_EQ(text(ui().driftUI.driftMultiplier), c.multiplierText);
    }
}

TEST_F(RaceHudTest, WrongWayWarningWhileRacingOnly) {
    load();
    auto r = racers(2);
    r[0]->wrongWay = true;
    frames(1);
    EXPECT_EQ(text(ui().racingUI.wrongwayText), "") << "not on the grid";
    // wrongWay stays true across this call, so the start alone brings the warning up.
    ui().StartCountDown(0.f);
    frames(1);
    EXPECT_EQ(text(ui().racingUI.wrongwayText), "Wrong Way!");
    EXPECT_TRUE(ui().racingUI.wrongwayImage->enabled());
    r[0]->wrongWay = false;
    frames(1);
    EXPECT_EQ(text(ui().racingUI.wrongwayText), "");
    EXPECT_FALSE(ui().racingUI.wrongwayImage->enabled());
}

TEST_F(RaceHudTest, GaugesReadTheControllers) {
    load();
    racers(2);
    racekit::CircuitCarController& car = gauges();
    car.currentSpeed = 87.5f;
    car.currentGear = 3;
    car.nitroCapacity = 0.25f;
    car.speedUnit = SpeedUnit::Mph;
    GameObject& speed3d = scene().createObject("3DSpeedText");
    speed3d.addComponent<Text3D>();
    ui().VehicleGUI();
    EXPECT_EQ(text(ui().vehicleUI.currentSpeed), "88MPH");
    EXPECT_EQ(text(ui().vehicleUI.currentGear), "3");
    EXPECT_FLOAT_EQ(ui().vehicleUI.nitroBar->fillAmount(), 0.25f);
    EXPECT_EQ(speed3d.getComponent<Text3D>()->text, "88MPH");

    // The speed reads in whole units, never with an exponent or a fraction that wraps the box.
    car.speedUnit = SpeedUnit::Kmh;
    // The first reading would show an exponent in default float formatting, and -0.3 must not come
    // out as "-0KPH". 0.49 and 0.7419171 lie either side of the rounding point.
    const std::pair<float, const char*> readings[] = {
        {8.046853E-07f, "0KPH"}, {0.49f, "0KPH"}, {-0.3f, "0KPH"}, {0.7419171f, "1KPH"}, {199.5f, "200KPH"}};
    for (const auto& [kmh, shown] : readings) {
        car.currentSpeed = kmh;
        ui().VehicleGUI();
        EXPECT_EQ(text(ui().vehicleUI.currentSpeed), shown) << kmh;
    }

    // A bike's values win over a car's on the same vehicle.
    auto* bike = scene().findWithTag("Player")->addComponent<racekit::CircuitBikeController>();
    // The car still holds 199.5 from the last reading, so "40KPH" can only come from the bike.
    bike->currentSpeed = 40.f;
    bike->speedUnit = SpeedUnit::Kmh;
    ui().VehicleGUI();
    EXPECT_EQ(text(ui().vehicleUI.currentSpeed), "40KPH");
}

// The two early calls let the lookups miss. A newly made object and a mere rename must then both
// be picked up at the next VehicleGUI() call, so a remembered miss may not outlive either change.
TEST_F(RaceHudTest, ThreeDTextsMadeOrNamedAfterAMissAreFound) {
    load();
    racers(2);
    racekit::CircuitCarController& car = gauges();
    car.currentSpeed = 50.f;
    car.currentGear = 2;
    car.speedUnit = SpeedUnit::Kmh;
    ui().VehicleGUI();
    ui().VehicleGUI();  // neither text exists yet
    GameObject& gear3d = scene().createObject("3DGearText");
    auto* gearText = gear3d.addComponent<Text3D>();
    GameObject& dial = scene().createObject("Dial");
    auto* speedText = dial.addComponent<Text3D>();
    ui().VehicleGUI();
    EXPECT_EQ(gearText->text, "2");
    EXPECT_EQ(speedText->text, "");
    dial.setName("3DSpeedText");
    ui().VehicleGUI();
    EXPECT_EQ(speedText->text, "50KPH");
}

TEST_F(RaceHudTest, NeedleAngles) {
    load();
    racers(2);
    GameObject& dash = scene().createObject("DashNeedle");
    GameObject& dash2 = scene().createObject("DashNeedle2");
    ui().vehicleUI.needle = &dash;
    ui().vehicleUI.needle2 = &dash2;
    // A different range sets needle2 apart from the other two: at speed 110 it already stands at
    // its end of 100 while they read 82.
    ui().vehicleUI.minNeedleAngle2 = 0.f;
    ui().vehicleUI.maxNeedleAngle2 = 100.f;
    ui().vehicleUI.rotationMultiplier2 = 1.f;
    struct Case {
        float speed;
        float angle;  // needle and needle1 with the defaults
        float angle2;
    };
    // -20 + 240 * min(speed / 220 * 0.85, 1); the end comes at about 258.8.
    const Case cases[] = {
        {0.f, -20.f, 0.f}, {110.f, 82.f, 100.f}, {258.9f, 220.f, 100.f}, {400.f, 220.f, 100.f}, {-30.f, -20.f, 0.f}};
    // Folds an angle into -180 to 180, since Euler angles may come back a full turn away: 278 and
    // -82 both become -82.
    auto wrap = [](float degrees) { return std::remainder(degrees, 360.f); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        gauges().currentSpeed = c.speed;
        ui().VehicleGUI();
        const VehicleUI& v = ui().vehicleUI;
        EXPECT_NEAR(v.needleRotation, c.angle, 1e-3f);
        EXPECT_NEAR(v.needleRotation1, c.angle, 1e-3f);
        EXPECT_NEAR(v.needleRotation2, c.angle2, 1e-3f);
        // The dash needles turn to 80 minus their angle, needle1 to the plain negative. At speed
        // 110 that is -2 for dash, -82 for needle1 and -20 for dash2.
        EXPECT_NEAR(wrap(dash.transform().eulerAngles().z), wrap(80.f - c.angle), 0.05f);
        EXPECT_NEAR(wrap(v.needle1->transform().eulerAngles().z), wrap(-c.angle), 0.05f);
        EXPECT_NEAR(wrap(dash2.transform().eulerAngles().z), wrap(80.f - c.angle2), 0.05f);
    }
}

TEST_F(RaceHudTest, WithoutControllersTheNeedlesRestAndTheTextsStay) {
    load();
    // Built by hand because racer() would give the player a car controller.
    GameObject& bus = scene().createObject("Bus");
    bus.setTag("Player");
    auto* stats = bus.addComponent<racekit::RacerStats>();
    board().add(bus, *stats);
    frames(1);
    ui().vehicleUI.currentSpeed->text = "55KPH";
    // Starts away from rest, so reading -20 afterwards proves that VehicleGUI() moved the needle
    // back.
    ui().vehicleUI.needleRotation1 = 100.f;
    ui().VehicleGUI();
    EXPECT_EQ(text(ui().vehicleUI.currentSpeed), "55KPH");
    EXPECT_FLOAT_EQ(ui().vehicleUI.needleRotation1, -20.f);
    EXPECT_NEAR(std::remainder(ui().vehicleUI.needle1->transform().eulerAngles().z, 360.f), 20.f, 0.05f);
}

}  // namespace
}  // namespace bl::testing
