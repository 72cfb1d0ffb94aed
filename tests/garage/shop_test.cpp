/*
 * Drives the garage's shop through its buttons and checks what each purchase does to the money,
 * the stored entries, the shown vehicle and the labels. Tests call openShop with a tab and a
 * balance, tap items by object name and run a frame where labels or fitted parts have to catch up.
 * Ownership and levels are stored per vehicle under its "(Clone)" name, so several tests switch
 * vehicles to see that nothing carries over. Entries for a vehicle must be stored before it is
 * shown.
 */
#include "tests/garage/garage_test_support.h"

#include "core/entries.h"
#include "garage/shop_item_buttons.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/wheel_collider.h"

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
    // The money covers exactly five levels. Level 2, for example, leaves (5 - 2) * 800 = 2400, so
    // a wrong charge shows at the press that made it.
    openShop("UpgradeTab", 5 * price);
    UpgradeItemButton& speed = item<UpgradeItemButton>("SpeedUpgrade");
    ASSERT_EQ(speed.price, price);
    // Taken before the first purchase, to show later that the level five speed is a real gain over
    // the vehicle's own.
    const float own = shownApplier().defMaxSpeed;
    EXPECT_EQ(text("SpeedUpgrade"), "800");
    for (int level = 1; level <= 5; ++level) {
        tap("SpeedUpgrade");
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

    // With 5000 in hand a sixth level could be paid for, so it is the level limit that stops the
    // purchase and not a lack of money.
    store->setInt(keys::currency, 5000);
    tap("SpeedUpgrade");
    EXPECT_EQ(money(), 5000);
    EXPECT_EQ(shownApplier().speedLevel(), 5);

    // The bought message goes 3 seconds after the last press.
    seconds(3.1);
    EXPECT_FALSE(shown("TextBought"));
}

TEST_F(ShopTest, AnUpgradeNeedsItsPrice) {
    // One less than the handling price of 600. The second half of the test sets the balance to
    // exactly 600, showing that a purchase may use up everything.
    openShop("UpgradeTab", 599);
    tap("HandlingUpgrade");
    EXPECT_TRUE(shown("ShopNotEnoughMoney"));
    EXPECT_EQ(money(), 599);
    EXPECT_EQ(shownApplier().handlingLevel(), 0);
    tap("ShopNotEnoughMoneyClose");
    store->setInt(keys::currency, 600);
    tap("HandlingUpgrade");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(shownApplier().handlingLevel(), 1);
}

TEST_F(ShopTest, TheSirenIsBoughtOnceThenEachPressSwitchesItFreeOfCharge) {
    openShop("UpgradeTab", 1000);
    tap("SirenUpgrade");
    frames(1);
    // The whole balance is gone after the purchase, so the later presses could not work if they
    // cost anything.
    EXPECT_EQ(money(), 0);
    // Buying in the shop also switches the siren on, unlike a siren that is merely stored as
    // bought, which starts switched off.
    EXPECT_EQ(shop().sirenUpgradeLevel->text, "ON");
    EXPECT_EQ(text("SirenUpgrade"), "UPGRADED");
    Quelm_ModApplier& a = shownApplier();
    ASSERT_TRUE(a.attachedFrontSiren);
    EXPECT_EQ(a.attachedFrontSiren->children().size(), 1u);
    EXPECT_EQ(a.attachedRearSiren->children().size(), 1u);
    const std::string n = "PlayerCar1(Clone)";
    EXPECT_EQ(store->getInt(keys::sirenAttached(n)), 1);
    for (const char* expected : {"OFF", "ON", "OFF"}) {
        tap("SirenUpgrade");
        frames(1);
        EXPECT_EQ(shop().sirenUpgradeLevel->text, expected);
        EXPECT_EQ(store->getInt(keys::sirenAttached(n)), std::string(expected) == "ON" ? 1 : 0);
    }
    EXPECT_EQ(money(), 0);
    // The siren's purchase and switching must leave the label of another extra alone.
    EXPECT_EQ(shop().nosUpgradeLevel->text, "OFF");
}

TEST_F(ShopTest, NosAndTurboSwitchTheVehiclesExtrasOn) {
    // Exactly the two prices together, so a balance of 0 shows that each extra was charged once
    // and in full.
    openShop("UpgradeTab", 1500 + 1200);
    tap("NOSUpgrade");
    tap("TurboUpgrade");
    frames(1);
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(garage().currentCar->useNOS);
    EXPECT_TRUE(garage().currentCar->useTurbo);
    EXPECT_EQ(shop().nosUpgradeLevel->text, "ON");
    EXPECT_EQ(shop().turboUpgradeLevel->text, "ON");
    tap("NOSUpgrade");  // bought: the message again, nothing else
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
    // The fallback of -1 shows that the entry was really written, though nothing has been tapped
    // or paid for this paint.
    EXPECT_EQ(store->getInt(keys::ownedColor(first, "White"), -1), 1) << "free paint is owned once its button shows";
    EXPECT_EQ(text("PaintWhite"), "UNLOCKED");
    EXPECT_EQ(text("PaintRed"), "300");
    Renderer& body = *shownApplier().bodyRenderer;
    // Trying on a paint changes the material only, while bodyColor keeps the vehicle's real
    // colour. Both are saved here so the test can show that the first comes back and the second
    // never moved.
    const Rgba factory = body.sharedMaterialAt(0)->color();
    const Color stored = shownApplier().bodyColor;

    // Tried on: on the vehicle, not bought, not stored; leaving the tab takes it off.
    tap("PaintRed");
    EXPECT_EQ(body.sharedMaterialAt(0)->color(), rgba(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(money(), 300);
    EXPECT_FALSE(store->hasKey(keys::ownedColor(first, "Red")));
    EXPECT_EQ(text("BuyPaint"), "BUY FOR 300");
    tap("RimTab");
    frames(1);
    EXPECT_EQ(body.sharedMaterialAt(0)->color(), factory);
    EXPECT_EQ(shownApplier().bodyColor, stored);
    EXPECT_FALSE(shown("BuyPaint"));

    // Bought from under the vehicle: paid, kept and worn.
    tap("BodyPaintTab");
    tap("PaintRed");
    tap("BuyPaint");
    // The balance of 300 was untouched by the trial, so it pays for this one purchase and leaves
    // nothing for the blue paint below.
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store->getInt(keys::ownedColor(first, "Red")), 1);
    EXPECT_EQ(shownApplier().bodyColor, (Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_EQ(getColorEntry(*store, keys::bodyColor(first)), (Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_FALSE(shown("BuyPaint"));
    frames(1);
    EXPECT_EQ(text("PaintRed"), "UNLOCKED");
    EXPECT_FALSE(object("PaintRed")->findChild("PriceTag")->activeSelf());
    // Where the price was: which paint is on, which are the player's, none on one for sale.
    auto mark = [&](const char* item) {
        const GameObject* m = object(item)->findChild("Mark");
        return m->activeSelf() ? m->getComponentInChildren<Text>()->text : std::string("-");
    };
    EXPECT_EQ(mark("PaintRed"), "ON");
    EXPECT_EQ(mark("PaintWhite"), "OWNED");
    EXPECT_EQ(mark("PaintBlue"), "-");

    // Not enough for another: tried on, but the purchase says why it cannot be made, and the
    // paint comes off again.
    tap("PaintBlue");
    tap("BuyPaint");
    EXPECT_FALSE(store->hasKey(keys::ownedColor(first, "Blue")));
    EXPECT_TRUE(shown("ShopNotEnoughMoney"));
    tap("ShopNotEnoughMoneyClose");
    tap("UpgradeTab");
    frames(1);
    // The paint returned to is the red one bought above, not the factory colour, so undoing a
    // trial goes by what the vehicle now wears.
    EXPECT_EQ(body.sharedMaterialAt(0)->color(), rgba(1.f, 0.f, 0.f, 1.f));
    tap("BodyPaintTab");

    // An owned paint goes straight on.
    tap("PaintWhite");
    EXPECT_EQ(shownApplier().bodyColor, (Color{1.f, 1.f, 1.f, 1.f}));
    EXPECT_FALSE(shown("BuyPaint"));

    // Another vehicle has paints of its own.
    store->setInt(keys::owned("PlayerCar2(Clone)"), 1);
    tap("ShopBack");
    tap("NextCar");
    tap("UpgradeCarButton");
    frames(2);
    EXPECT_EQ(text("PaintRed"), "300");
    EXPECT_EQ(text("PaintWhite"), "UNLOCKED");
}

TEST_F(ShopTest, WheelsAreBoughtPerVehicleUnlessTheCatalogueUnlocksThem) {
    // The catalogue counts from 0 and the items from 1: wheels[2] is Wheel3Item, stored as wheel
    // 2, and wheels[4] is Wheel5Item.
    WheelCatalog& wheels = WheelCatalog::instance();
    ASSERT_GE(wheels.wheels.size(), 3u);
    const int price = wheels.wheels[2].price;
    ASSERT_GT(price, 0);
    openShop("RimTab", price);
    const std::string first = "PlayerCar1(Clone)";
    EXPECT_EQ(text("Wheel1Item"), "UNLOCKED") << "the free wheel";
    EXPECT_EQ(text("Wheel3Item"), std::to_string(price));
    tap("Wheel3Item");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store->getInt(keys::ownedWheel(first, 2)), 1);
    EXPECT_EQ(store->getInt(keys::selectedWheel(first), -1), 2) << "a wheel bought is fitted at once";
    frames(1);
    for (WheelCollider* w : garage().currentCar->wheels()) EXPECT_EQ(w->model->name(), "Wheel3(Clone)");

    // The balance is 0 after the first wheel, so this one is refused and no ownership entry may be
    // left behind.
    tap("Wheel4Item");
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
    // Restored after the frame that refreshed the labels and before the checks. No frame runs in
    // between, so the labels still show the unlocked state, and later tests find the catalogue
    // unchanged.
    wheels = before;
    EXPECT_EQ(text("Wheel5Item"), "UNLOCKED");
    EXPECT_EQ(text("Wheel3Item"), std::to_string(price)) << "bought for the first vehicle only";
}

TEST_F(ShopTest, AFittedWheelShowsOutsideTheBodyAsTheOneItReplacesDid) {
    // Enough money for both wheels, so a refused purchase cannot leave the old wheel on and spoil
    // the measurement.
    openShop("RimTab", 100000);
    VehicleController& car = *garage().currentCar;
    // How far out from the vehicle's middle the named part of its wheels reaches, in metres.
    auto reach = [&](const char* part) {
        float out = 0.f;
        for (const WheelCollider* w : car.wheels()) {
            const GameObject* model = w->model.get();
            // A wheel without the named part or without a mesh is skipped. If no wheel has it the
            // result is 0, which the checks below would report as a failure.
            const GameObject* piece = model ? model->findChild(part) : nullptr;
            const MeshRenderer* r = piece ? piece->getComponent<MeshRenderer>() : nullptr;
            if (!r || !r->mesh()) continue;
            const Mesh& m = *r->mesh();
            // Each bit of the number picks the low or high end of one axis: corner 5 is binary 101
            // and takes the highest x, the lowest y and the highest z. All eight are needed
            // because a wheel may be turned relative to the vehicle.
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 local{corner & 1 ? m.boundsMax.x : m.boundsMin.x, corner & 2 ? m.boundsMax.y : m.boundsMin.y,
                                 corner & 4 ? m.boundsMax.z : m.boundsMin.z};
                // Going through world space into the vehicle's own space makes the result
                // independent of where the vehicle stands, and the absolute value treats left and
                // right wheels alike.
                const Vec3 p = car.transform().inverseTransformPoint(r->transform().transformPoint(local));
                out = std::max(out, std::abs(p.x));
            }
        }
        return out;
    };
    // The vehicle's own wheels stand out of their arches; a bought one's rim must too, or all
    // the player sees of it is the arch's dark disc.
    const float own = reach("Tyre");
    ASSERT_GT(own, 0.f);
    // The second wheel replaces a bought one rather than the vehicle's own, so the distance must
    // also survive a repeated change.
    for (const char* wheel : {"Wheel5Item", "Wheel2Item"}) {
        SCOPED_TRACE(wheel);
        tap(wheel);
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
    // Called directly, without a button, so the refusal comes from BuyProperty itself. It is one
    // short of the price given and must change neither the money nor the entry.
    shop().BuyProperty(300, keys::ownedColor("PlayerCar1(Clone)", "Green"));
    EXPECT_EQ(money(), 299);
    EXPECT_FALSE(store->hasKey(keys::ownedColor("PlayerCar1(Clone)", "Green")));
    // A price equal to the balance is accepted, and only then is the entry written as 1.
    shop().BuyProperty(299, keys::ownedColor("PlayerCar1(Clone)", "Green"));
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store->getInt(keys::ownedColor("PlayerCar1(Clone)", "Green")), 1);
}

}  // namespace
}  // namespace bl::testing
