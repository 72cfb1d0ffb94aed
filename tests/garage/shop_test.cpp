#include "tests/garage/garage_test_support.h"

#include "core/entries.h"
#include "garage/paint_colors.h"
#include "garage/shop_item_buttons.h"
#include "garage/shop_pages.h"
#include "garage/wheel_catalog.h"
#include "platform/engine/templates.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/wheel_collider.h"
#include "scenes/paint_schemes.h"
#include "tests/support/extra_wheels.h"

namespace bl::testing {
namespace {

// Adds ways to open the shop and to read an item's mark, pips and tab colour on top of the shared
// garage fixture. The names passed in must be those of existing objects, as the results are used
// without a null check.
class ShopTest : public GarageTest {
protected:
    /// The shop open for the first (free) vehicle, on the given tab.
    void openShop(const std::string& tab, int money) {
        // Both entries are written before the garage opens. The balance may also be changed later
        // through the store, since a purchase reads it at the press.
        store->setInt(keys::privacy, 1);
        store->setInt(keys::currency, money);
        openGarage();
        tap("Garage");
        tap("UpgradeCarButton");
        tap(tab);
        // Gives the items a frame to refresh their labels before a test reads them.
        frames(1);
    }
    template <class T>
    T& item(const std::string& name) {
        return *object(name)->getComponent<T>();
    }
    Rgba tabColor(const std::string& name) { return object(name)->getComponent<Button>()->targetGraphic()->color; }
    /// The mark an item shows in its price's place once bought, or "" while it is for sale.
    std::string mark(const std::string& item) {
        // A mark on a hidden page also gives "", so this reports only what the player can see at
        // that moment.
        GameObject* m = object(item)->findChild("Mark");
        return m && m->activeInHierarchy() ? m->getComponentInChildren<Text>()->text : "";
    }
    /// How many of an upgrade's level pips are lit.
    int litPips(const std::string& item) {
        int lit = 0;
        // Pips are named from Pip1 upwards, and one counts as lit only at full opacity. A dimmed
        // pip is still there but adds nothing.
        for (int pip = 1; pip <= kMaxUpgradeLevel; ++pip)
            lit += object(item)->findChild("Pip" + std::to_string(pip))->getComponent<Image>()->color.a == 1.f ? 1 : 0;
        return lit;
    }
};

TEST_F(ShopTest, FiveSpeedLevelsAreBoughtOneByOneAndTheSixthPressChargesNothing) {
    const int price = 800;
    openShop("UpgradeTab", 5 * price);
    UpgradeItemButton& speed = item<UpgradeItemButton>("SpeedUpgrade");
    ASSERT_EQ(speed.price, price);
    const float own = shownApplier().defMaxSpeed;
    EXPECT_EQ(text("SpeedUpgrade"), "800");
    for (int level = 1; level <= 5; ++level) {
        buy("SpeedUpgrade");
        frames(1);
        EXPECT_EQ(shownApplier().speedLevel(), level);
        EXPECT_EQ(money(), (5 - level) * price);
        EXPECT_EQ(shop().speedUpgradeLevel->text, std::to_string(level));
        EXPECT_TRUE(shown("TextBought"));
    }
    EXPECT_FLOAT_EQ(garage().currentCar->maximumSpeed, shownApplier().maxUpgradeSpeed);
    EXPECT_GT(shownApplier().maxUpgradeSpeed, own);
    EXPECT_EQ(store->getInt(keys::speedLevel("PlayerCar1(Clone)")), 5);
    EXPECT_EQ(text("SpeedUpgrade"), "UPGRADED");
    EXPECT_FALSE(object("SpeedUpgrade")->findChild("PriceTag")->activeSelf());

    store->setInt(keys::currency, 5000);
    buy("SpeedUpgrade");
    EXPECT_EQ(money(), 5000);
    EXPECT_EQ(shownApplier().speedLevel(), 5);

    // The bought message goes 3 seconds after the last press.
    seconds(3.1);
    EXPECT_FALSE(shown("TextBought"));
}

TEST_F(ShopTest, AnUpgradeNeedsItsPrice) {
    openShop("UpgradeTab", 599);
    buy("HandlingUpgrade");
    EXPECT_TRUE(shown("ShopNotEnoughMoney"));
    EXPECT_EQ(money(), 599);
    EXPECT_EQ(shownApplier().handlingLevel(), 0);
    tap("ShopNotEnoughMoneyClose");
    store->setInt(keys::currency, 600);
    buy("HandlingUpgrade");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(shownApplier().handlingLevel(), 1);
}

TEST_F(ShopTest, TheSirenIsBoughtOnceThenEachPressSwitchesItFreeOfCharge) {
    openShop("UpgradeTab", 1000);
    buy("SirenUpgrade");
    frames(1);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(shop().sirenUpgradeLevel->text, "ON");
    EXPECT_EQ(text("SirenUpgrade"), "UPGRADED");
    Quelm_ModApplier& a = shownApplier();
    ASSERT_TRUE(a.attachedFrontSiren);
    EXPECT_EQ(a.attachedFrontSiren->children().size(), 1u);
    EXPECT_EQ(a.attachedRearSiren->children().size(), 1u);
    const std::string n = "PlayerCar1(Clone)";
    EXPECT_EQ(store->getInt(keys::sirenAttached(n)), 1);
    for (const char* expected : {"OFF", "ON", "OFF"}) {
        buy("SirenUpgrade");
        frames(1);
        EXPECT_EQ(shop().sirenUpgradeLevel->text, expected);
        EXPECT_EQ(store->getInt(keys::sirenAttached(n)), std::string(expected) == "ON" ? 1 : 0);
    }
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(shop().nosUpgradeLevel->text, "OFF");
}

TEST_F(ShopTest, NosAndTurboSwitchTheVehiclesExtrasOn) {
    openShop("UpgradeTab", 1500 + 1200);
    buy("NOSUpgrade");
    buy("TurboUpgrade");
    frames(1);
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(garage().currentCar->useNOS);
    EXPECT_TRUE(garage().currentCar->useTurbo);
    EXPECT_EQ(shop().nosUpgradeLevel->text, "ON");
    EXPECT_EQ(shop().turboUpgradeLevel->text, "ON");
    buy("NOSUpgrade");  // bought: the message again, nothing else
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(getBoolEntry(*store, keys::turbo("PlayerCar1(Clone)")));
}

TEST_F(ShopTest, LevelTextsAndPriceTagsFollowTheShownVehicle) {
    const std::string second = "PlayerCar2(Clone)";
    // The second vehicle gets its ownership and upgrades before the garage opens, while the first
    // has none. Any value that leaks from one to the other therefore shows up as a difference.
    store->setInt(keys::owned(second), 1);
    store->setInt(keys::speedLevel(second), 5);
    store->setInt(keys::nos(second), 1);
    store->setInt(keys::handlingLevel(second), 2);
    openShop("UpgradeTab", 0);
    // The title names the vehicle being changed; the upgrades show their levels as pips too.
    EXPECT_EQ(text("UpgradeShop"), "CITY BUS");
    EXPECT_EQ(shop().speedUpgradeLevel->text, "0");
    EXPECT_EQ(shop().nosUpgradeLevel->text, "OFF");
    EXPECT_EQ(text("SpeedUpgrade"), "800");
    EXPECT_EQ(mark("SpeedUpgrade"), "");
    EXPECT_EQ(mark("NOSUpgrade"), "");
    EXPECT_EQ(litPips("SpeedUpgrade"), 0);
    tap("ShopBack");
    tap("NextCar");
    tap("UpgradeCarButton");
    frames(2);
    EXPECT_EQ(text("UpgradeShop"), "MINIBUS");
    EXPECT_EQ(shop().speedUpgradeLevel->text, "5");
    EXPECT_EQ(shop().nosUpgradeLevel->text, "ON");
    EXPECT_EQ(text("SpeedUpgrade"), "UPGRADED");
    EXPECT_EQ(text("NOSUpgrade"), "UPGRADED");
    // What the player sees where the price was: no higher to go, or bought.
    EXPECT_EQ(mark("SpeedUpgrade"), "MAX");
    EXPECT_EQ(mark("NOSUpgrade"), "OWNED");
    // Handling is at level 2 and still for sale, so it has no mark although two of its pips are
    // lit.
    EXPECT_EQ(mark("HandlingUpgrade"), "");
    EXPECT_EQ(litPips("SpeedUpgrade"), 5);
    EXPECT_EQ(litPips("HandlingUpgrade"), 2);
    // Going back to the first vehicle checks the other direction: labels, marks and pips must be
    // cleared again, not only filled in.
    tap("ShopBack");
    tap("PreviousCar");
    tap("UpgradeCarButton");
    frames(2);
    EXPECT_EQ(text("UpgradeShop"), "CITY BUS");
    EXPECT_EQ(shop().speedUpgradeLevel->text, "0");
    EXPECT_EQ(text("NOSUpgrade"), "1500");
    EXPECT_EQ(mark("SpeedUpgrade"), "");
    EXPECT_EQ(litPips("SpeedUpgrade"), 0);
}

TEST_F(ShopTest, PaintIsTriedOnThenBoughtPerVehicle) {
    openShop("BodyPaintTab", 300);
    const std::string first = "PlayerCar1(Clone)";
    EXPECT_EQ(store->getInt(keys::ownedColor(first, "Yellow"), -1), 1)
        << "the factory paint is owned once its button shows";
    EXPECT_EQ(text("PaintYellow"), "UNLOCKED");
    EXPECT_EQ(text("PaintRed"), "300");
    EXPECT_EQ(text("PaintWhite"), "300");
    // Where the price was: which paint is on, which are the player's, none on one for sale.
    auto mark = [&](const char* item) {
        const GameObject* m = object(item)->findChild("Mark");
        return m->activeSelf() ? m->getComponentInChildren<Text>()->text : std::string("-");
    };
    frames(1);
    EXPECT_EQ(mark("PaintYellow"), "ON") << "a fresh vehicle wears the factory paint, and the shop says so";
    Renderer& body = *shownApplier().bodyRenderer;
    const Rgba factory = body.sharedMaterialAt(0)->color();
    const Color stored = shownApplier().bodyColor;

    // Tried on: on the vehicle, not bought, not stored; leaving the tab takes it off.
    tap("PaintRed");
    EXPECT_EQ(body.sharedMaterialAt(0)->color(), rgba(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(money(), 300);
    EXPECT_FALSE(store->hasKey(keys::ownedColor(first, "Red")));
    EXPECT_EQ(text("BuyPaint"), "BUY FOR $300");
    tap("RimTab");
    frames(1);
    EXPECT_EQ(body.sharedMaterialAt(0)->color(), factory);
    EXPECT_EQ(shownApplier().bodyColor, stored);
    EXPECT_FALSE(shown("BuyPaint"));

    // Bought from under the vehicle: paid, kept and worn.
    tap("BodyPaintTab");
    tap("PaintRed");
    buy("BuyPaint");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store->getInt(keys::ownedColor(first, "Red")), 1);
    EXPECT_EQ(shownApplier().bodyColor, (Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_EQ(getColorEntry(*store, keys::bodyColor(first)), (Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_FALSE(shown("BuyPaint"));
    frames(1);
    EXPECT_EQ(text("PaintRed"), "UNLOCKED");
    EXPECT_FALSE(object("PaintRed")->findChild("PriceTag")->activeSelf());
    EXPECT_EQ(mark("PaintRed"), "ON");
    EXPECT_EQ(mark("PaintYellow"), "OWNED");
    EXPECT_EQ(mark("PaintBlue"), "-");

    // Not enough for another: tried on, but the purchase says why it cannot be made, and the
    // paint comes off again.
    tap("PaintBlue");
    buy("BuyPaint");
    EXPECT_FALSE(store->hasKey(keys::ownedColor(first, "Blue")));
    EXPECT_TRUE(shown("ShopNotEnoughMoney"));
    tap("ShopNotEnoughMoneyClose");
    tap("UpgradeTab");
    frames(1);
    EXPECT_EQ(body.sharedMaterialAt(0)->color(), rgba(1.f, 0.f, 0.f, 1.f));
    tap("BodyPaintTab");

    // An owned paint goes straight on.
    tap("PaintYellow");
    EXPECT_EQ(shownApplier().bodyColor, factoryPaint());
    EXPECT_FALSE(shown("BuyPaint"));

    // Another vehicle has paints of its own.
    store->setInt(keys::owned("PlayerCar2(Clone)"), 1);
    tap("ShopBack");
    tap("NextCar");
    tap("UpgradeCarButton");
    frames(2);
    EXPECT_EQ(text("PaintRed"), "300");
    EXPECT_EQ(text("PaintYellow"), "UNLOCKED");
}

TEST_F(ShopTest, WheelsAreBoughtPerVehicleUnlessTheCatalogueUnlocksThem) {
    WheelCatalog& wheels = WheelCatalog::instance();
    ASSERT_GE(wheels.wheels.size(), 3u);
    const int price = wheels.wheels[2].price;
    ASSERT_GT(price, 0);
    openShop("RimTab", price);
    const std::string first = "PlayerCar1(Clone)";
    EXPECT_EQ(text("Wheel1Item"), "UNLOCKED") << "the free wheel";
    EXPECT_EQ(text("Wheel3Item"), std::to_string(price));
    buy("Wheel3Item");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store->getInt(keys::ownedWheel(first, 2)), 1);
    EXPECT_EQ(store->getInt(keys::selectedWheel(first), -1), 2) << "a wheel bought is fitted at once";
    frames(1);
    for (WheelCollider* w : garage().currentCar->wheels()) EXPECT_EQ(w->model->name(), "Wheel3(Clone)");

    buy("Wheel4Item");
    EXPECT_TRUE(shown("ShopNotEnoughMoney"));
    EXPECT_FALSE(store->hasKey(keys::ownedWheel(first, 3)));

    // A wheel the catalogue unlocks shows as unlocked on every vehicle.
    const WheelCatalog before = wheels;
    wheels.wheels[4].unlocked = true;
    openShop("RimTab", 0);
    store->setInt(keys::owned("PlayerCar2(Clone)"), 1);
    tap("ShopBack");
    tap("NextCar");
    tap("UpgradeCarButton");
    frames(1);
    wheels = before;
    EXPECT_EQ(text("Wheel5Item"), "UNLOCKED");
    EXPECT_EQ(text("Wheel3Item"), std::to_string(price)) << "bought for the first vehicle only";
}

TEST_F(ShopTest, AFittedWheelShowsOutsideTheBodyAsTheOneItReplacesDid) {
    openShop("RimTab", 100000);
    VehicleController& car = *garage().currentCar;
    // How far out from the vehicle's middle the named part of its wheels reaches, in metres.
    auto reach = [&](const char* part) {
        float out = 0.f;
        for (const WheelCollider* w : car.wheels()) {
            const GameObject* model = w->model.get();
            const GameObject* piece = model ? model->findChild(part) : nullptr;
            const MeshRenderer* r = piece ? piece->getComponent<MeshRenderer>() : nullptr;
            if (!r || !r->mesh()) continue;
            const Mesh& m = *r->mesh();
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 p =
                    car.transform().inverseTransformPoint(r->transform().transformPoint(m.boundsCorner(corner)));
                out = std::max(out, std::abs(p.x));
            }
        }
        return out;
    };
    // The vehicle's own wheels stand out of their arches; a bought one's rim must too, or all
    // the player sees of it is the arch's dark disc.
    const float own = reach("Tyre");
    ASSERT_GT(own, 0.f);
    for (const char* wheel : {"Wheel5Item", "Wheel2Item"}) {
        SCOPED_TRACE(wheel);
        buy(wheel);
        frames(1);
        EXPECT_GE(reach("Rim"), own);
    }
}

TEST_F(ShopTest, TheTabsShowTheirPageAndHighlightOnlyThePressedTab) {
    openShop("RimTab", 0);
    // The colour of a tab that is not pressed, used to check that a highlight is taken off again
    // when another tab is chosen.
    const Rgba normal = shop().orgButtonColor;
    EXPECT_TRUE(shown("WheelClass"));
    EXPECT_FALSE(shown("ColorClass"));
    EXPECT_FALSE(shown("UpgradesClass"));
    EXPECT_EQ(tabColor("RimTab"), rgba(0.65f, 1.f, 0.f, 1.f));
    EXPECT_EQ(tabColor("BodyPaintTab"), normal);
    tap("UpgradeTab");
    EXPECT_TRUE(shown("UpgradesClass"));
    EXPECT_FALSE(shown("WheelClass"));
    EXPECT_EQ(tabColor("UpgradeTab"), rgba(0.65f, 1.f, 0.f, 1.f));
    EXPECT_EQ(tabColor("RimTab"), normal);
}

TEST_F(ShopTest, TheBarsSlideTowardsTheShownVehiclesValues) {
    openShop("UpgradeTab", 0);
    // The bars move over several frames, so they get two seconds to settle before being compared.
    seconds(2.0);
    const float speed = garage().currentCar->maximumSpeed;
    // A full bar stands for 350, so a maximum speed of 175 would fill half of it.
    EXPECT_NEAR(shop().speedBar->value(), speed / 350.f, 1e-3f);
    EXPECT_NEAR(shop().maxSpeedBar->value(), shownApplier().maxUpgradeSpeed / 350.f, 1e-3f);
    EXPECT_NEAR(shop().maxBrakeBar->value(), 0.4f, 1e-3f);
}

TEST_F(ShopTest, BuyPropertyNeverTakesMoreThanThePlayerHas) {
    openShop("BodyPaintTab", 299);
    EXPECT_FALSE(shop().BuyProperty(300, keys::ownedColor("PlayerCar1(Clone)", "Green")));
    EXPECT_EQ(money(), 299);
    EXPECT_FALSE(store->hasKey(keys::ownedColor("PlayerCar1(Clone)", "Green")));
    EXPECT_TRUE(shop().BuyProperty(299, keys::ownedColor("PlayerCar1(Clone)", "Green")));
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store->getInt(keys::ownedColor("PlayerCar1(Clone)", "Green")), 1);
}

// One paint per vehicle on every screen: a scheme chosen for the road (on the results panel,
// in the bus showroom) is what the turntable shows, until a paint is chosen in the shop.
TEST_F(ShopTest, TheTurntableWearsTheSchemeChosenForTheRoadUntilTheShopPaintsIt) {
    store->setInt(keys::paintX, 2);
    openShop("BodyPaintTab", 300);
    frames(1);
    const Renderer& body = *shownApplier().bodyRenderer;
    const MaterialRef fleet = scenes::paintSchemes(0)[2];
    const Rgba fleetColour = fleet->color();
    EXPECT_EQ(body.sharedMaterialAt(0), fleet);
    EXPECT_EQ(mark("PaintYellow"), "OWNED") << "the scheme covers the body paint: no paint is ON";

    // Tried on, a shop paint shows over the scheme, and the scheme's shared material (every
    // bus of the slot wears it) keeps its own colour.
    tap("PaintRed");
    frames(1);
    EXPECT_EQ(body.sharedMaterialAt(0), shownApplier().bodyPaint());
    EXPECT_EQ(shownApplier().bodyPaint()->color(), rgba(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(fleet->color(), fleetColour);

    buy("BuyPaint");
    frames(1);
    EXPECT_EQ(store->getInt(keys::paintX, -1), 0) << "the shop's paint is the vehicle's paint from now on";
    EXPECT_EQ(store->getInt(keys::paintBomb, -1), 0) << "the bomb bus follows the first bus";
    EXPECT_EQ(body.sharedMaterialAt(0), shownApplier().bodyPaint());
    EXPECT_EQ(mark("PaintRed"), "ON");
    EXPECT_EQ(fleet->color(), fleetColour);
}

// What a press came to is the press's own answer, not something read off the money: a free
// item bought twice, or a purchase that costs nothing, must still read right.
TEST_F(ShopTest, EveryItemSaysWhetherAPressBought) {
    openShop("BodyPaintTab", 300);
    PaintItemButton& red = item<PaintItemButton>("PaintRed");
    PaintItemButton& blue = item<PaintItemButton>("PaintBlue");
    EXPECT_EQ(red.press(), Purchase::Bought);
    EXPECT_EQ(red.press(), Purchase::Owned);
    EXPECT_EQ(blue.press(), Purchase::ShortOfMoney);
    EXPECT_EQ(money(), 0);

    tap("RimTab");
    frames(1);
    WheelItemButton& chrome = item<WheelItemButton>("Wheel2Item");
    EXPECT_EQ(chrome.press(), Purchase::ShortOfMoney);
    EXPECT_TRUE(shown("ShopNotEnoughMoney"));
    tap("ShopNotEnoughMoneyClose");
    store->setInt(keys::currency, chrome.unlocked ? 0 : WheelCatalog::instance().wheels[1].price);
    EXPECT_EQ(chrome.press(), Purchase::Bought);
    EXPECT_EQ(chrome.press(), Purchase::Owned);
    EXPECT_EQ(item<WheelItemButton>("Wheel1Item").press(), Purchase::Owned) << "the free wheel";

    tap("UpgradeTab");
    frames(1);
    UpgradeItemButton& speed = item<UpgradeItemButton>("SpeedUpgrade");
    EXPECT_EQ(speed.press(), Purchase::ShortOfMoney);
    store->setInt(keys::currency, speed.price);
    EXPECT_EQ(speed.press(), Purchase::Bought);
    EXPECT_EQ(money(), 0);
}

TEST_F(ShopTest, UpgradesAskFirstAndSayWhatIsBought) {
    openShop("UpgradeTab", 2000);
    tap("SpeedUpgrade");
    ASSERT_TRUE(shown("ConfirmPurchase"));
    EXPECT_EQ(text("Question"), "Buy SPEED level 1\nfor $800?");
    tap("ConfirmNo");
    EXPECT_EQ(shownApplier().speedLevel(), 0);
    EXPECT_EQ(money(), 2000);
    buy("SpeedUpgrade");
    EXPECT_EQ(shownApplier().speedLevel(), 1);
    EXPECT_EQ(money(), 1200);
    // What cannot be paid for says so at once, with nothing to confirm.
    store->setInt(keys::currency, 10);
    tap("SpeedUpgrade");
    EXPECT_FALSE(shown("ConfirmPurchase"));
    EXPECT_TRUE(shown("ShopNotEnoughMoney"));
}

// A tab grows with its table: a row past the last full page is a button on a page of its own,
// reached by the tab's arrows, and every button on it takes a tap.
TEST_F(ShopTest, AWheelPastAFullPageIsOnTheNextPage) {
    const ExtraWheels extra;
    const std::string last = extra.last + "Item";
    const std::string of = " / " + std::to_string(extra.pages);
    openShop("RimTab", ExtraWheels::kPrice);
    EXPECT_EQ(object("WheelClass")->getComponent<ShopPages>()->perPage, ExtraWheels::kPerPage);
    EXPECT_TRUE(shown("WheelClassPager"));
    EXPECT_FALSE(shown("ColorClassPager")) << "ten paints fit one page";
    EXPECT_EQ(text("WheelClassPageNumber"), "PAGE 1" + of);
    for (int i = 1; i <= ExtraWheels::kPerPage; ++i) EXPECT_TRUE(shown("Wheel" + std::to_string(i) + "Item"));
    EXPECT_FALSE(shown(last));
    for (int page = 2; page <= extra.pages; ++page) tap("WheelClassNextPage");
    frames(1);
    EXPECT_EQ(text("WheelClassPageNumber"), "PAGE " + std::to_string(extra.pages) + of);
    EXPECT_FALSE(shown("Wheel1Item"));
    EXPECT_TRUE(shown(last));
    EXPECT_EQ(text(last), std::to_string(ExtraWheels::kPrice));
    buy(last);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store->getInt(keys::ownedWheel("PlayerCar1(Clone)", extra.lastIndex)), 1);
    tap("WheelClassNextPage");
    EXPECT_EQ(text("WheelClassPageNumber"), "PAGE 1" + of) << "the pages go round";
    tap("WheelClassPreviousPage");
    EXPECT_EQ(text("WheelClassPageNumber"), "PAGE " + std::to_string(extra.pages) + of);
}

}  // namespace
}  // namespace bl::testing
