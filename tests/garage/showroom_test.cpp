/*
 * Runs the garage's vehicle page by tapping its buttons and passing frames, then checks the money,
 * ownership and selection left in the store against what the screens show. The tests share a
 * fixture that pages to a wanted vehicle, and amounts are taken from the live catalogue, so most
 * expectations follow its prices. Later tests cover the zoom, the vehicle card and the turn that
 * shows off a wheel. A parameterised fixture built on the first repeats the framing checks on
 * several screen sizes, projecting the vehicle's mesh bounds to pixels and comparing them with the
 * laid-out buttons.
 */
#include "tests/garage/garage_test_support.h"

#include <cmath>

#include "core/scene_table.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/number_format.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_device.h"
#include "platform/ui/canvas.h"

namespace bl::testing {
namespace {

class ShowroomTest : public GarageTest {
protected:
    int carCount() { return static_cast<int>(PlayerCarCatalog::instance().cars.size()); }
    // Takes the index unchecked, so it must lie inside the catalogue.
    int priceOf(int index) { return PlayerCarCatalog::instance().cars[static_cast<std::size_t>(index)].price; }
    /// The garage open on the vehicle page, showing the vehicle at index.
    void showVehicle(int index) {
        openGarage();
        // The notice comes up only while its acceptance is not stored, so a later call in the same
        // test finds none to close.
        if (shown("PrivacyPolicy")) tap("PrivacyAccept");
        tap("Garage");
        // Pages forward one vehicle at a time, so every vehicle on the way is shown as well. At
        // most carCount() taps are made: an index outside the catalogue ends the loop instead of
        // hanging the test.
        for (int i = 0; i < carCount() && garage().carIndex != index; ++i) tap("NextCar");
    }
    int visibleVehicles() {
        int n = 0;
        // The conditional takes the whole of the && as its test, so a null entry counts as 0 and
        // is never dereferenced.
        for (const Ref<GameObject>& car : garage().createdCars) n += car && car->activeInHierarchy() ? 1 : 0;
        return n;
    }
};

TEST_F(ShowroomTest, AFirstStartShowsTheFreeFirstVehicleOwnedAndSeedsTheStore) {
    ASSERT_LE(priceOf(0), 0) << "the catalogue's first vehicle is the free one";
    openGarage();
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(store->getInt(keys::privacy, -1), 0);
    EXPECT_EQ(store->getInt(keys::mullevel, -1), 0);
    EXPECT_TRUE(shown("PrivacyPolicy"));
    EXPECT_EQ(garage().carIndex, 0);
    EXPECT_EQ(shownVehicle(), "PlayerCar1(Clone)");
    EXPECT_EQ(store->getInt(keys::owned("PlayerCar1(Clone)")), 1);
    EXPECT_FALSE(store->hasKey(keys::selectedPlayerCarIndex)) << "showing is not selecting";
    // One vehicle is created for each catalogue entry up front; paging only changes which of them
    // is active.
    ASSERT_EQ(static_cast<int>(garage().createdCars.size()), carCount());
    EXPECT_EQ(visibleVehicles(), 1);
    EXPECT_EQ(text("CurrencyText"), "1000");
    ASSERT_TRUE(garage().mainMenuSoundtrack);
    EXPECT_TRUE(garage().mainMenuSoundtrack->isPlaying());
    EXPECT_TRUE(garage().mainMenuSoundtrack->ignoreListenerPause);

    tap("PrivacyAccept");
    EXPECT_FALSE(shown("PrivacyPolicy"));
    EXPECT_EQ(store->getInt(keys::privacy), 1);
    openStore();
    // An amount other than the starting 1000 tells a kept balance from one that was seeded again.
    store->setInt(keys::currency, 40);
    openGarage();
    EXPECT_FALSE(shown("PrivacyPolicy")) << "accepted once, never shown again";
    EXPECT_EQ(money(), 40) << "seeded only when absent";
}

TEST_F(ShowroomTest, NextAndPreviousWrapAroundAndShowOneVehicleAtATime) {
    showVehicle(0);
    tap("PreviousCar");
    // One step back from 0 lands on the last index, carCount() - 1, and the next step forward
    // returns to 0.
    EXPECT_EQ(garage().carIndex, carCount() - 1);
    EXPECT_EQ(shownVehicle(), PlayerCarCatalog::instance().cars.back().templateName + "(Clone)");
    tap("NextCar");
    EXPECT_EQ(garage().carIndex, 0);
    tap("NextCar");
    EXPECT_EQ(garage().carIndex, 1);
    EXPECT_EQ(visibleVehicles(), 1);
    // An unowned vehicle offers its price and no way into the shop.
    EXPECT_TRUE(shown("BuyCarButton"));
    EXPECT_FALSE(shown("SelectCarButton"));
    EXPECT_FALSE(shown("ModCarPanel"));
    EXPECT_EQ(text("BuyCarButton"), "BUY FOR\n" + std::to_string(priceOf(1)));
}

TEST_F(ShowroomTest, BuyingNeedsThePriceAndDoesNotSelect) {
    struct Case {
        int offset;
        bool bought;
    };
    // Offset 0 is exactly the price and leaves 0 after buying; offset -1 is one short, so nothing
    // is sold and priceOf(1) - 1 stays. Together they pin the limit: having just the price is
    // enough.
    for (const Case c : {Case{0, true}, Case{-1, false}}) {
        SCOPED_TRACE(c.offset);
        openStore();
        store->setInt(keys::currency, priceOf(1) + c.offset);
        // The first case leaves this vehicle owned, so ownership is put back to 0 or the second
        // would have nothing to buy.
        store->setInt(keys::owned("PlayerCar2(Clone)"), 0);
        showVehicle(1);
        tap("BuyCarButton");
        // Asked first when it can be paid for; otherwise only the not-enough-money message.
        EXPECT_EQ(shown("ConfirmPurchase"), c.bought);
        if (c.bought) {
            EXPECT_EQ(text("Question"), "Buy the MINIBUS\nfor $" + formatN0(priceOf(1)) + "?");
            tap("ConfirmYes");
        }
        EXPECT_EQ(store->getInt(keys::owned("PlayerCar2(Clone)")), c.bought ? 1 : 0);
        EXPECT_EQ(money(), c.bought ? 0 : priceOf(1) - 1);
        EXPECT_EQ(shown("CarNotEnoughMoney"), !c.bought);
        EXPECT_EQ(shown("SelectCarButton"), c.bought);
        EXPECT_EQ(shown("UpgradeCarButton"), c.bought);
        EXPECT_FALSE(store->hasKey(keys::selectedPlayerCarIndex));
        if (!c.bought) {
            tap("CarNotEnoughMoneyClose");
            EXPECT_FALSE(shown("CarNotEnoughMoney"));
        }
    }
}

TEST_F(ShowroomTest, BuyingAnOwnedVehicleAgainChargesNothing) {
    store->setInt(keys::currency, 100000);
    showVehicle(2);
    // Called directly, since the buy button and its question would not offer a second purchase.
    // Charging twice would leave 100000 minus two prices instead of one.
    garage().BuyCar();
    garage().BuyCar();
    EXPECT_EQ(money(), 100000 - priceOf(2));
}

TEST_F(ShowroomTest, OnlyAnOwnedVehicleIsStoredAsSelected) {
    // A known earlier choice, different from the vehicle shown, so a wrong write would turn the 0
    // into 3.
    store->setInt(keys::selectedPlayerCarIndex, 0);
    showVehicle(3);
    // The select button is hidden for a vehicle that is not owned, so the method is called
    // directly to reach its own check.
    garage().SelectCarhere();
    EXPECT_EQ(store->getInt(keys::selectedPlayerCarIndex), 0) << "not owned: the earlier choice stands";
    // Leaving for a scene stores the shown vehicle the same way.
    garage().SelectScenehere(scene_table::kHighwayDay);
    EXPECT_EQ(store->getInt(keys::selectedPlayerCarIndex), 0);

    openStore();
    store->setInt(keys::owned("PlayerCar4(Clone)"), 1);
    showVehicle(3);
    tap("SelectCarButton");
    EXPECT_EQ(store->getInt(keys::selectedPlayerCarIndex), 3);
    EXPECT_TRUE(shown("ModeSelectionMenu")) << "selecting goes on to the modes";
}

TEST_F(ShowroomTest, AStoredVehicleOutsideTheCatalogueOrNotOwnedOpensOnTheFirst) {
    struct Case {
        int stored;
        const char* says;
    };
    // -1 and 99 fall on either side of the catalogue; 3 is a valid index and fails on ownership
    // alone, which is why its warning differs.
    for (const Case c : {Case{-1, "is outside the catalogue"}, Case{99, "is outside the catalogue"},
                         Case{3, "Stored vehicle 3 is not owned"}}) {
        SCOPED_TRACE(c.stored);
        store->setInt(keys::selectedPlayerCarIndex, c.stored);
        // Must exist before the garage opens, because the warning is logged while opening. A new
        // one each round keeps an earlier round's message from satisfying this one.
        LogCapture log;
        openGarage();
        EXPECT_EQ(garage().carIndex, 0);
        EXPECT_EQ(shownVehicle(), "PlayerCar1(Clone)");
        EXPECT_TRUE(log.contains(c.says, LogLevel::Warning));
        EXPECT_EQ(store->getInt(keys::selectedPlayerCarIndex), c.stored) << "kept until the player chooses";
    }
    // Bought, it is what the garage opens on.
    store->setInt(keys::owned("PlayerCar4(Clone)"), 1);
    // The last case left 3 stored, so only the ownership has changed since the garage refused it.
    openGarage();
    EXPECT_EQ(shownVehicle(), "PlayerCar4(Clone)");
}

TEST_F(ShowroomTest, AnUnlockedOrFreeVehicleIsOwnedTheFirstTimeItIsShown) {
    PlayerCarCatalog& catalog = PlayerCarCatalog::instance();
    // The catalogue is one instance shared by all tests, so it is copied here and put back before
    // the checks; otherwise the changed entries would leak into later tests.
    const PlayerCarCatalog before = catalog;
    catalog.cars[2].unlocked = true;
    catalog.cars[3].price = 0;
    showVehicle(3);
    catalog = before;
    // Vehicle 2 was passed on the way to index 3, but it is neither unlocked nor free, so showing
    // it wrote no entry.
    EXPECT_FALSE(store->hasKey(keys::owned("PlayerCar2(Clone)")));
    EXPECT_EQ(store->getInt(keys::owned("PlayerCar3(Clone)")), 1);
    EXPECT_EQ(store->getInt(keys::owned("PlayerCar4(Clone)")), 1);
    EXPECT_EQ(money(), 1000);
}

TEST_F(ShowroomTest, ShownVehiclesStandOnTheFloorAtTheSpawnPoint) {
    showVehicle(4);
    GameObject& car = garage().currentCar->gameObject();
    const Vec3 spot = garage().carSpawnLocation->transform().position();
    EXPECT_FLOAT_EQ(car.transform().position().x, spot.x);
    EXPECT_FLOAT_EQ(car.transform().position().z, spot.z);
    EXPECT_NEAR(car.transform().position().y, scenes::playerVehicles()[4].rideHeight, 0.01f);
    seconds(1.0);
    EXPECT_NEAR(car.transform().position().y, scenes::playerVehicles()[4].rideHeight, 0.05f) << "and stays there";
}

TEST_F(ShowroomTest, ZoomNarrowsTheViewForASecondAndSwapsItsButtons) {
    openGarage();
    tap("PrivacyAccept");
    Camera& cam = *garage().mainCam;
    ASSERT_FLOAT_EQ(cam.fieldOfView, 40.f);
    tap("zoonbuttonOn");
    EXPECT_FALSE(shown("UICanvas"));
    seconds(0.95);
    // The view goes from 40 to 30 degrees in about a second: still above 30 at 0.95 s, and at or
    // below it at 1.05 s. The 29.8 bound allows an overshoot of less than 0.2 degrees.
    EXPECT_GT(cam.fieldOfView, 30.f);
    seconds(0.1);
    EXPECT_LE(cam.fieldOfView, 30.f);
    EXPECT_GT(cam.fieldOfView, 29.8f);
    EXPECT_FALSE(garage().ischecked);
    // The view has arrived, but the button for going back comes later, somewhere between 1.05 and
    // 1.55 seconds after the tap.
    EXPECT_FALSE(shown("zoombuttonoff"));
    seconds(0.5);
    EXPECT_TRUE(shown("zoombuttonoff"));
    EXPECT_FALSE(shown("zoonbuttonOn"));

    tap("zoombuttonoff");
    EXPECT_TRUE(shown("UICanvas"));
    seconds(1.1);
    EXPECT_GE(cam.fieldOfView, 40.f);
    seconds(0.5);
    EXPECT_TRUE(shown("zoonbuttonOn"));
}

TEST_F(ShowroomTest, ZoomTakesTapsOnTheSeeThroughVehicleAndShopPages) {
    openGarage();
    tap("PrivacyAccept");
    // The order matters: the shop's button is on the vehicle page, which the first round opens and
    // the zoom returns to.
    for (const char* way : {"Garage", "UpgradeCarButton"}) {
        SCOPED_TRACE(way);
        tap(way);
        tap("zoonbuttonOn");
        EXPECT_FALSE(shown("UICanvas"));
        // Long enough for the view to arrive and the buttons to swap; a shorter wait would tap a
        // button not shown yet.
        seconds(1.6);
        tap("zoombuttonoff");
        EXPECT_TRUE(shown("UICanvas"));
        seconds(1.6);
    }
    EXPECT_TRUE(shown("UpgradeShop")) << "the page the look was taken from";
}

TEST_F(ShowroomTest, TheCardSaysWhatTheVehicleIsWhetherItIsTheirsAndHowItDrives) {
    store->setInt(keys::currency, priceOf(1));
    showVehicle(0);
    frames(1);
    // The free starter: owned, and the one driven until another is chosen.
    EXPECT_EQ(text("VehicleName"), "CITY BUS");
    EXPECT_EQ(text("BadgeText"), "SELECTED");
    EXPECT_EQ(text("VehiclePrice"), "");
    EXPECT_FALSE(shown("Padlock"));
    auto fill = [&](const char* bar) { return object(bar)->getComponent<Image>()->fillAmount(); };
    const float starterSpeed = fill("SPEEDBar");
    // A full bar stands for 350, so a top speed of 175 would fill half of it.
    EXPECT_NEAR(starterSpeed, garage().currentCar->maximumSpeed / 350.f, 1e-4f);
    EXPECT_GT(fill("SPEEDReach"), starterSpeed) << "the upgrades have room to raise it";

    tap("NextCar");
    frames(1);
    EXPECT_EQ(text("VehicleName"), "MINIBUS");
    EXPECT_EQ(text("BadgeText"), "LOCKED");
    EXPECT_EQ(text("VehiclePrice"), "$" + formatN0(priceOf(1)));
    EXPECT_TRUE(shown("Padlock"));

    tap("BuyCarButton");
    tap("ConfirmYes");
    frames(1);
    EXPECT_EQ(text("BadgeText"), "OWNED") << "bought is not selected";
    EXPECT_FALSE(shown("Padlock"));
    tap("SelectCarButton");
    store->setInt(keys::currency, 100000);
    // Loading the menu again makes the garage pick its vehicle from the stored selection rather
    // than from the page left open.
    ASSERT_TRUE(engine.loadScene("MainMenu"));
    frames(2);
    tap("Garage");
    frames(1);
    EXPECT_EQ(text("VehicleName"), "MINIBUS");
    EXPECT_EQ(text("BadgeText"), "SELECTED");

    // An upgrade shows on the card's bar, not only in the shop.
    const float before = fill("SPEEDBar");
    tap("UpgradeCarButton");
    tap("UpgradeTab");
    buy("SpeedUpgrade");
    tap("ShopBack");
    frames(1);
    EXPECT_GT(fill("SPEEDBar"), before);
}

TEST_F(ShowroomTest, TheZoomShowsOnlyWhereTheVehicleIsInSight) {
    openGarage();
    Canvas& zoom = *object("ZoomCanvas")->getComponent<Canvas>();
    EXPECT_FALSE(zoom.enabled()) << "under the privacy notice";
    tap("PrivacyAccept");
    EXPECT_TRUE(zoom.enabled());
    // The pages that cover the showroom hide it at once, rather than show it through them.
    for (const std::string page : {"Options", "Credits"}) {
        SCOPED_TRACE(page);
        tap(page);
        EXPECT_FALSE(zoom.enabled());
        tap(page + "MenuClose");
        EXPECT_TRUE(zoom.enabled());
    }
    // The vehicle page and the shop keep it, and so does the zoomed look with the screens away.
    tap("Garage");
    EXPECT_TRUE(zoom.enabled());
    tap("UpgradeCarButton");
    EXPECT_TRUE(zoom.enabled());
    tap("zoonbuttonOn");
    EXPECT_TRUE(zoom.enabled());
    seconds(1.6);
    tap("zoombuttonoff");
    seconds(1.6);
    tap("ShopBack");
    tap("SelectCarButton");
    EXPECT_FALSE(zoom.enabled()) << "the mode choice covers the showroom";
}

TEST_F(ShowroomTest, AWheelPutOnTurnsTheVehicleToShowItsSideAndHoldsIt) {
    store->setInt(keys::currency, 100000);
    showVehicle(0);
    tap("UpgradeCarButton");
    tap("RimTab");
    GameObject& vehicle = garage().currentCar->gameObject();
    // How far round from head-on the vehicle stands, seen from the camera, in degrees.
    auto fromHeadOn = [&] {
        // Read again at every call, as the vehicle turns between calls.
        const Vec3 toCamera = garage().mainCam->transform().position() - vehicle.transform().position();
        const Vec3 forward = vehicle.transform().forward();
        // Both headings are measured from the z axis, and their difference can pass half a turn.
        // The remainder brings it into -180 to 180: headings of 175 and -175 differ by 350, which
        // becomes -10 and so 10 degrees.
        const float a = glm::degrees(std::atan2(forward.x, forward.z) - std::atan2(toCamera.x, toCamera.z));
        return std::abs(std::remainder(a, 360.f));
    };
    for (const char* wheel : {"Wheel4Item", "Wheel1Item"}) {  // bought now, and one owned
        SCOPED_TRACE(wheel);
        frames(1);
        // Head-on, where no wheel shows.
        const Vec3 toCamera = garage().mainCam->transform().position() - vehicle.transform().position();
        // Setting the yaw to the camera's own heading makes the difference 0, so the 60 degrees
        // found later can only come from the press.
        vehicle.transform().setEulerAngles({0.f, glm::degrees(std::atan2(toCamera.x, toCamera.z)), 0.f});
        ASSERT_LT(fromHeadOn(), 1.f);
        buy(wheel);
        seconds(0.6);
        EXPECT_NEAR(fromHeadOn(), 60.f, 0.5f);
        seconds(2.0);
        EXPECT_NEAR(fromHeadOn(), 60.f, 0.5f) << "it holds the view a while";
    }
    // By now 4.6 seconds have passed since the last press; at 2.6 seconds the view was still held.
    seconds(2.0);
    EXPECT_GT(std::abs(fromHeadOn() - 60.f), 1.f) << "then turns on its own again";
}

struct ScreenSize {
    const char* name;
    Vec2 pixels;
    // GoogleTest finds this when it prints the parameter, so a failure names the screen instead of
    // dumping the struct's bytes.
    friend void PrintTo(const ScreenSize& s, std::ostream* out) { *out << s.name; }
};

// Adds only the parameter interface, because ShowroomTest already brings the GoogleTest base
// class; TestWithParam would bring a second one.
class FramingTest : public ShowroomTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    /// The screen pixels an object's layout covers across.
    std::pair<float, float> across(const std::string& name) {
        GameObject& o = *object(name);
        // The rectangle is first laid out in canvas units for this screen, then converted to
        // pixels, so it can be compared with projected points.
        const UiRect r = Canvas::rootOf(o)->toScreen(canvasRectOf(o, screen()), screen());
        return {r.min.x, r.max.x};
    }
    Vec2 screen() const { return GetParam().pixels; }
    /// Turns the shown vehicle all the way round and checks, at each step, that it stays
    /// between left and right and on the screen; returns the widest it was.
    float widestBetween(float left, float right) {
        const Camera& camera = *garage().mainCam;
        GameObject& vehicle = garage().currentCar->gameObject();
        float widest = 0.f;
        // Twenty-four steps of 15 degrees. No frame runs between them, so the camera stays put and
        // the vehicle's own turning cannot disturb the angle.
        for (int yaw = 0; yaw < 360; yaw += 15) {
            vehicle.transform().setEulerAngles({0.f, static_cast<float>(yaw), 0.f});
            // Starts inside out, so the first corner sets both ends. With no mesh at all the width
            // comes out negative, widest stays 0 and the caller's check fails.
            float from = screen().x, to = 0.f;
            for (const MeshRenderer* r : vehicle.getComponentsInChildren<MeshRenderer>()) {
                const Mesh* mesh = r->mesh().get();
                if (!mesh) continue;
                // The corners of the bounding box stand in for the mesh, so the measured outline
                // is never narrower than the drawn one.
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 p =
                        camera.worldToScreenPoint(r->transform().transformPoint(mesh->boundsCorner(corner)), screen());
                    from = std::min(from, p.x);
                    to = std::max(to, p.x);
                    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a
                    // function that returns a value.
                    EXPECT_GE(p.y, 0.f);
                    EXPECT_LE(p.y, screen().y);
                }
            }
            EXPECT_GE(from, left) << "turned " << yaw << " degrees, it reaches past the room's left";
            EXPECT_LE(to, right) << "turned " << yaw << " degrees, it reaches past the room's right";
            widest = std::max(widest, to - from);
        }
        return widest;
    }
};

TEST_P(FramingTest, TheVehicleTurnsWholeInItsRoomOnTheVehiclePageAndInTheShopAndFillsIt) {
    // Set before the garage opens, so that layout and camera work with this screen size from the
    // start.
    engine.service<RenderService>().setDevice(std::make_unique<HeadlessRenderDevice>(screen()));
    for (const PlayerCarEntry& car : PlayerCarCatalog::instance().cars)
        store->setInt(keys::owned(car.templateName + "(Clone)"), 1);
    // The longest vehicle and the shortest.
    for (const int index : {3, 5}) {
        SCOPED_TRACE(index);
        showVehicle(index);
        seconds(1.0);
        {
            SCOPED_TRACE("between the vehicle page's arrows");
            // The room runs from the right edge of one arrow to the left edge of the other. If
            // those were 200 and 1080, the room would be 880 pixels and the vehicle would have to
            // span more than 440 at its widest.
            const float left = across("PreviousCar").second, right = across("NextCar").first;
            EXPECT_GT(widestBetween(left, right), 0.5f * (right - left)) << "at its widest it fills half the room";
        }
        tap("UpgradeCarButton");
        seconds(1.0);
        {
            SCOPED_TRACE("beside the shop's column");
            // In the shop the room is all that lies right of the item column, up to the screen's
            // edge.
            const float left = across("Items").second;
            EXPECT_GT(widestBetween(left, screen().x), 0.5f * (screen().x - left));
        }
        tap("ShopBack");
    }
}

// The last argument turns each screen's name into the test's suffix, so the names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, FramingTest,
                         ::testing::Values(ScreenSize{"Wide16x9", {1280.f, 720.f}},
                                           ScreenSize{"Phone20x9", {1600.f, 720.f}},
                                           ScreenSize{"Window4x3", {1024.f, 768.f}}),
                         [](const ::testing::TestParamInfo<ScreenSize>& size) { return size.param.name; });

}  // namespace
}  // namespace bl::testing
