/*
 * Checks how stored paint schemes reach the materials of vehicle parts in a chooser scene, during
 * a run and in a race scene, and how a button is recoloured. Each test starts with a fresh engine,
 * one scene and a store in a temporary directory, which is made the active store for the
 * components to use. The fixtures fill the components' material lists with names that encode list
 * and scheme, so the name found on a part tells which list and which entry were chosen. Button
 * presses are plain method calls; the store changes during the call, the paint with the next
 * frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/keys.h"
#include "paint/bus_variants.h"
#include "paint/paint_appliers.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/ui/button.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Five distinct materials per list, named "<list>/<scheme>".
std::vector<MaterialRef> schemes(const std::string& list) {
    std::vector<MaterialRef> out;
    for (int i = 0; i < 5; ++i) out.push_back(std::make_shared<Material>(list + "/" + std::to_string(i)));
    return out;
}

std::string paintOf(const GameObject& part) {
    const MaterialRef m = part.getComponent<Renderer>()->sharedMaterial();
    return m ? m->name() : "<none>";
}

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        store = SaveStore::open(dir / "save.db");
        // The components under test are not handed the store; they reach it through this global
        // pointer. The fixture keeps the ownership, so the pointer is only lent.
        SaveStore::setActive(store.get());
        engine.setBuildList({{"Scene", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the store
    // still exists.
    void TearDown() override { SaveStore::setActive(nullptr); }

    Scene& scene() { return engine.activeScene(); }
    // Makes a tagged child whose renderer starts disabled. A renderer found enabled later
    // therefore proves that painting switched it on.
    GameObject& part(GameObject& parent, const char* tag) {
        GameObject& p = scene().createObject("Part", &parent);
        p.setTag(tag);
        p.addComponent<MeshRenderer>()->setEnabled(false);
        return p;
    }
    void frames(int n) { engine.runFrames(n, kFrame); }

    // Members are destroyed in reverse order: the engine with its components goes first, then the
    // store, and last the directory that holds the store's file. Keep this order when adding
    // members.
    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

// Builds seven variants side by side, each with its own material list, a named child and one part
// to paint. The index ties them together: index 2 is Variant3, holds "bus3" and is painted from
// "mat2/...".
class ShowroomTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        chooser = scene().createObject("Chooser").addComponent<something>();
        std::vector<MaterialRef>* lists[] = {&chooser->mat,  &chooser->mat1, &chooser->mat2, &chooser->mat3,
                                             &chooser->mat4, &chooser->mat5, &chooser->mat6};
        Ref<GameObject>* variants[] = {&chooser->bus1, &chooser->bus2, &chooser->bus3, &chooser->bus4,
                                       &chooser->bus5, &chooser->bus6, &chooser->bus7};
        for (int i = 0; i < 7; ++i) {
            *lists[i] = schemes("mat" + std::to_string(i));
            GameObject& v = scene().createObject("Variant" + std::to_string(i + 1));
            // The seventh bus's named object is not "bus7": any other name paints from "d".
            GameObject& named = scene().createObject(i < 6 ? "bus" + std::to_string(i + 1) : "CoachXL", &v);
            named.setTag("rb");
            parts[i] = &part(v, "Traffic");
            // Only the first variant starts active, so it decides the slot and list until a test
            // calls one of the bus functions.
            v.setActive(i == 0);
            *variants[i] = &v;
        }
    }
    something* chooser = nullptr;
    GameObject* parts[7] = {};
};

TEST_F(ShowroomTest, AFreshStorePaintsSchemeZeroAndAChoiceShowsFromTheNextFrame) {
    frames(1);
    EXPECT_EQ(paintOf(*parts[0]), "mat0/0");
    EXPECT_TRUE(parts[0]->getComponent<Renderer>()->enabled());

    chooser->bus3fun();
    frames(1);
    EXPECT_FALSE(parts[0]->activeInHierarchy());
    EXPECT_EQ(paintOf(*parts[2]), "mat2/0");
    // The store is checked before the next frame and the paint after it, because the press writes
    // the slot at once while the part changes only when a frame runs.
    chooser->next2();
    // The fallback of -1 is no valid scheme, so a missing key cannot pass for a stored one.
    EXPECT_EQ(store->getInt(keys::paintZ, -1), 2);
    frames(1);
    EXPECT_EQ(paintOf(*parts[2]), "mat2/2");

    chooser->bus7fun();
    chooser->next1();
    frames(1);
    EXPECT_EQ(store->getInt(keys::paintD, -1), 1);
    EXPECT_EQ(paintOf(*parts[6]), "mat6/1");
    EXPECT_EQ(store->getInt(keys::paintZ, -1), 2) << "the other slots keep their schemes";
}

TEST_F(ShowroomTest, NoVariantShownPaintsNothingAndStoresNothing) {
    // Must come before the first frame, which would otherwise paint and enable the part. The other
    // six variants are already inactive, so no slot is left for next4 to write.
    chooser->bus1->setActive(false);
    frames(1);
    chooser->next4();
    EXPECT_FALSE(store->hasKey(keys::paintX));
    EXPECT_FALSE(store->hasKey(keys::paintD));
    EXPECT_FALSE(parts[0]->getComponent<Renderer>()->enabled());
}

// Five schemes make 0 to 4 the valid range, so 9 falls outside it and entry 0 is used instead.
TEST_F(ShowroomTest, AStoredSchemeOutOfRangeIsLoggedAndPaintsTheFirst) {
    store->setInt(keys::paintX, 9);
    LogCapture log;
    frames(3);
    EXPECT_EQ(paintOf(*parts[0]), "mat0/0");
    EXPECT_TRUE(log.contains("\"x\" holds 9", LogLevel::Warning));
    // Three frames ran, so a warning given on every frame would leave three lines here.
    EXPECT_EQ(log.lines().size(), 1u) << "once, not every frame";
}

// Sets up the applier with eight lists but no vehicle. Each test spawns its own, since the
// vehicle's name decides the list and the slot: "PlayerCar2(Clone)" paints from mat1,
// "BombedBus(Clone)" from mat7.
class RunPaintTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        applier = scene().createObject("ColorApplier").addComponent<ColorApplier>();
        std::vector<MaterialRef>* lists[] = {&applier->mat,  &applier->mat1, &applier->mat2, &applier->mat3,
                                             &applier->mat4, &applier->mat5, &applier->mat6, &applier->mat7bomb};
        for (int i = 0; i < 8; ++i) *lists[i] = schemes("mat" + std::to_string(i));
    }
    // Spawns a vehicle under the Player tag and points body at its new part. A second call moves
    // body to the newer vehicle.
    GameObject& vehicle(const char* name) {
        GameObject& v = scene().createObject(name);
        v.setTag("Player");
        body = &part(v, "Hi");
        return v;
    }
    ColorApplier* applier = nullptr;
    GameObject* body = nullptr;
};

TEST_F(RunPaintTest, AFreshStoreGetsEverySlotAndTheVehicleItsScheme) {
    vehicle("PlayerCar2(Clone)");
    frames(1);
    // One vehicle is present, yet all slots must be filled. The key is checked apart from its
    // value, so a default cannot hide a missing entry.
    for (std::string_view key : keys::paintSlots) {
        EXPECT_TRUE(store->hasKey(key)) << key;
        EXPECT_EQ(store->getInt(key, -1), 0) << key;
    }
    EXPECT_EQ(paintOf(*body), "mat1/0");
    applier->Green();
    frames(1);
    EXPECT_EQ(paintOf(*body), "mat1/2") << "shows at once";
    EXPECT_EQ(store->getInt(keys::paintY, -1), 2);
}

// The renderer is enabled when a scheme is applied, not on every frame; otherwise the three frames
// after the switch-off would bring the part back in the middle of a blink.
TEST_F(RunPaintTest, APaintedPartSwitchedOffForTheCrashBlinkStaysOffUntilTheBlinkEnds) {
    vehicle("PlayerCar1(Clone)");
    frames(1);
    body->getComponent<Renderer>()->setEnabled(false);
    frames(3);
    EXPECT_FALSE(body->getComponent<Renderer>()->enabled());
    applier->Cyan();  // a new scheme paints it and shows it
    frames(1);
    EXPECT_EQ(paintOf(*body), "mat0/1");
    EXPECT_TRUE(body->getComponent<Renderer>()->enabled());
}

TEST_F(RunPaintTest, TheFirstBusTakesTheBombBusWithIt) {
    vehicle("PlayerCar1(Clone)");
    frames(1);
    applier->Red();
    EXPECT_EQ(store->getInt(keys::paintX, -1), 3);
    EXPECT_EQ(store->getInt(keys::paintBomb, -1), 3);
}

TEST_F(RunPaintTest, TheBombBusKeepsItsOwnSchemeAndLeavesTheOtherVehiclesPaintAlone) {
    // Two different seeds show which slot is read: Yellow must give 2, copied from paintX, and
    // paintD must still hold 4 at the end.
    store->setInt(keys::paintX, 2);
    store->setInt(keys::paintD, 4);
    vehicle("BombedBus(Clone)");
    frames(1);
    applier->Yellow();  // follows the first bus
    EXPECT_EQ(store->getInt(keys::paintBomb, -1), 2);
    frames(1);
    EXPECT_EQ(paintOf(*body), "mat7/2");

    // Lambdas without captures convert to plain function pointers, so one table can drive all four
    // buttons.
    struct Case {
        void (*press)(ColorApplier&);
        int scheme;
    };
    const Case cases[] = {{[](ColorApplier& p) { p.Blue(); }, 0},
                          {[](ColorApplier& p) { p.Cyan(); }, 1},
                          {[](ColorApplier& p) { p.Green(); }, 2},
                          {[](ColorApplier& p) { p.Red(); }, 3}};
    // Yellow left scheme 2, and the presses then store 0, 1, 2 and 3. Each differs from the one
    // before, so a press that did nothing would fail.
    for (const Case& c : cases) {
        c.press(*applier);
        frames(1);
        EXPECT_EQ(store->getInt(keys::paintBomb, -1), c.scheme);
        EXPECT_EQ(paintOf(*body), "mat7/" + std::to_string(c.scheme));
        EXPECT_EQ(store->getInt(keys::paintD, -1), 4) << "another vehicle's slot is untouched";
    }
}

TEST_F(RunPaintTest, AVehicleSwappedUnderThePlayerTagIsPaintedWithItsOwnSlot) {
    store->setInt(keys::paintC, 3);
    GameObject& first = vehicle("PlayerCar1(Clone)");
    frames(1);
    // The first vehicle keeps its Player tag and is only inactive, so the lookup has to pass over
    // it to find the second.
    first.setActive(false);
    vehicle("PlayerCar6(Clone)");
    frames(1);
    EXPECT_EQ(paintOf(*body), "mat5/3");
    applier->Blue();  // the buttons act on the vehicle now under the tag
    EXPECT_EQ(store->getInt(keys::paintC, -1), 0);
}

TEST_F(RunPaintTest, AVehicleSpawnedAfterFramesWithoutOneIsPaintedAtOnce) {
    // The player's vehicle is found once and kept; a look that found none is kept too, until
    // the scene changes, as a spawn does.
    frames(3);
    vehicle("PlayerCar2(Clone)");
    frames(1);
    EXPECT_EQ(paintOf(*body), "mat1/0");
}

// Twenty frames are 0.33 s, before the half second; forty are 0.67 s, after it. The scheme stored
// afterwards must not show, even a full second later.
TEST_F(PaintTest, RaceScenePaintsOnceHalfASecondIn) {
    store->setInt(keys::paintZ, 1);
    GameObject& v = scene().createObject("PlayerCar3");
    v.setTag("Player");
    GameObject& body = part(v, "Hi");
    auto* manager = scene().createObject("ColorManager").addComponent<colormanager>();
    std::vector<MaterialRef>* lists[] = {&manager->mat,  &manager->mat1, &manager->mat2, &manager->mat3,
                                         &manager->mat4, &manager->mat5, &manager->mat6};
    for (int i = 0; i < 7; ++i) *lists[i] = schemes("mat" + std::to_string(i));
    frames(20);  // a third of a second
    EXPECT_FALSE(body.getComponent<Renderer>()->enabled());
    frames(20);
    EXPECT_EQ(paintOf(body), "mat2/1");
    EXPECT_TRUE(body.getComponent<Renderer>()->enabled());
    store->setInt(keys::paintZ, 4);
    frames(60);
    EXPECT_EQ(paintOf(body), "mat2/1") << "it paints once";
}

TEST_F(PaintTest, ButtonColourChangeKeepsTheDisabledLook) {
    auto* button = scene().createObject("Button").addComponent<Button>();
    ColorBlock before = button->colors();
    // Gives the disabled colour and the fade time values of their own, so a change that rebuilt
    // the colour block from defaults would be noticed.
    before.disabledColor = rgba(0.1f, 0.1f, 0.1f, 0.4f);
    before.fadeDuration = 0.3f;
    button->setColors(before);
    auto* change = scene().createObject("Recolour").addComponent<BUTTONCOLORCHANGE>();
    change->button1 = button;
    change->wantedcolor = rgba(0.f, 0.6f, 1.f);
    change->changebuttoncolor();
    const ColorBlock after = button->colors();
    EXPECT_EQ(after.normalColor, change->wantedcolor);
    EXPECT_EQ(after.highlightedColor, change->wantedcolor);
    EXPECT_EQ(after.pressedColor, change->wantedcolor);
    EXPECT_EQ(after.disabledColor, before.disabledColor);
    EXPECT_EQ(after.selectedColor, before.selectedColor);
    EXPECT_EQ(after.fadeDuration, 0.3f);
}

}  // namespace
}  // namespace bl
