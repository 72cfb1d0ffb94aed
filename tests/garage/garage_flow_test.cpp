/*
 * Plays the garage from start-up to a run and back, by taps and simulated time. What the garage
 * passes on goes through the save store: each purchase and choice is written there, and a vehicle
 * made in the run must pick up the same changes. The long test depends on its order, since each
 * price comes off the money left by the steps before it. The way back is checked by changing the
 * store as a run would and loading the menu again.
 */
#include "tests/garage/garage_test_support.h"

#include "core/entries.h"
#include "core/scene_table.h"
#include "garage/paint_colors.h"
#include "platform/vehicle/vehicles.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl::testing {
namespace {

class GarageFlowTest : public GarageTest {};

TEST_F(GarageFlowTest, TheStartUpSceneOpensTheGarageAfterThreeSeconds) {
    ASSERT_TRUE(engine.startScene(scene_table::kStartup));
    // This is 174 frames at 60 a second, just short of the three seconds; the 12 frames below go
    // past them.
    seconds(2.9);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kStartup);
    seconds(0.2);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
}

TEST_F(GarageFlowTest, APlayerBuysUpgradesAndPaintsAVehicleDrivesItAndComesBack) {
    // Money saved up from earlier runs.
    store->setInt(keys::currency, 8000);
    ASSERT_TRUE(engine.startScene(scene_table::kStartup));
    seconds(3.1);
    ASSERT_EQ(engine.activeSceneName(), "MainMenu");
    frames(1);

    // The store is new and holds no privacy key, so the notice has to be answered before the
    // garage's own buttons.
    tap("PrivacyAccept");
    tap("Garage");
    tap("NextCar");
    tap("BuyCarButton");  // PlayerCar2, 3000: asked first
    tap("ConfirmYes");
    tap("UpgradeCarButton");
    tap("UpgradeTab");
    buy("SpeedUpgrade");  // 800
    buy("SpeedUpgrade");  // 800
    tap("BodyPaintTab");
    frames(1);
    tap("PaintBlue");  // tried on
    buy("BuyPaint");   // 300, bought and applied
    tap("RimTab");
    frames(1);
    buy("Wheel2Item");  // 500, bought and fitted
    tap("ShopBack");
    tap("SelectCarButton");
    tap("TwoWayMode");
    tap("HighwayDayButton");
    frames(1);
    EXPECT_EQ(text("CurrencyText"), "2600");
    seconds(3.1);
    ASSERT_EQ(engine.activeSceneIndex(), scene_table::kHighwayDay);

    // What the run reads, through the store alone.
    const std::string car = "PlayerCar2(Clone)";
    // 8000 - 3000 - 1600 - 300 - 500 leaves 2600, the sum the garage showed above.
    EXPECT_EQ(money(), 8000 - 3000 - 2 * 800 - 300 - 500);
    EXPECT_EQ(store->getInt(keys::selectedPlayerCarIndex), 1);
    EXPECT_EQ(store->getInt(keys::selectedModeIndex), 1);
    EXPECT_EQ(store->getInt(keys::owned(car)), 1);
    EXPECT_EQ(store->getInt(keys::speedLevel(car)), 2);
    EXPECT_EQ(getColorEntry(*store, keys::bodyColor(car)), *paintColor("Blue"));
    // Wheels are numbered from 0, so Wheel2 is stored as 1; the -1 default keeps a missing key
    // apart from the first wheel.
    EXPECT_EQ(store->getInt(keys::selectedWheel(car), -1), 1);

    // The same vehicle made in the run carries the garage's changes.
    VehicleController* driven =
        Vehicles::spawn(scene(), "PlayerCar2", {0.f, 2.f, 0.f}, identityRotation(), false, false, false);
    ASSERT_NE(driven, nullptr);
    auto* applier = driven->gameObject().getComponent<Quelm_ModApplier>();
    ASSERT_NE(applier, nullptr);
    // Two speed levels give 0.4 of the way from the default to the upgraded top speed, 0.2 for
    // each. With 100 and 150 that would be 120.
    EXPECT_NEAR(driven->maximumSpeed, applier->defMaxSpeed + (applier->maxUpgradeSpeed - applier->defMaxSpeed) * 0.4f,
                1e-3f);
    for (WheelCollider* w : driven->wheels()) EXPECT_EQ(w->model->name(), "Wheel2(Clone)");

    // The run pays and sets a best score; the race screens leave by the garage's name.
    store->setInt(keys::currency, money() + 250);
    store->setInt(keys::bestScoreTwoWay, 4321);
    ASSERT_TRUE(engine.loadScene("MainMenu"));
    frames(2);
    EXPECT_EQ(text("CurrencyText"), "2850");
    EXPECT_EQ(shownVehicle(), car) << "the garage opens on the selected vehicle";
    EXPECT_EQ(shownApplier().speedLevel(), 2);
    EXPECT_EQ(shownApplier().bodyColor, *paintColor("Blue"));
    EXPECT_FALSE(shown("PrivacyPolicy"));
    tap("Select");
    EXPECT_EQ(text("TwoWayModeBestScore"), "BEST SCORE\n4321");
}

}  // namespace
}  // namespace bl::testing
