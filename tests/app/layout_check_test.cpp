// The layout check of the screens walk, on a screen made to fail it: what it must find, and
// what it must let be.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui_authoring.h"
#include "tests/support/layout_check.h"
#include "tests/support/overlay_check.h"

namespace bl::testing {
namespace {

class LayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        engine.setBuildList({{"Screen", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
        canvas = &ui::canvas(engine.activeScene(), "Canvas");
    }
    std::vector<std::string> faults(Vec2 screen) { return checkLayout(engine.activeScene(), screen).faults; }

    Engine engine;
    GameObject* canvas = nullptr;
};

TEST_F(LayoutCheckTest, FindsOverlapsAndWidgetsPastAnEdgeAtTheSizeThatHasThem) {
    ui::button(*canvas, "Left", ui::centered({-40.f, 0.f}, {100.f, 60.f}), "");
    ui::button(*canvas, "Right", ui::centered({40.f, 0.f}, {100.f, 60.f}), "");
    // Fixed from the bottom-left corner: past the top of a 16:9 screen, inside a 4:3 one (whose
    // canvas is taller).
    ui::button(*canvas, "High", ui::rect({100.f, 700.f}, {100.f, 60.f}), "");
    // Side by side, edges touching: fine.
    ui::button(*canvas, "A", ui::rect({300.f, 100.f}, {100.f, 60.f}), "");
    ui::button(*canvas, "B", ui::rect({400.f, 100.f}, {100.f, 60.f}), "");

    const std::vector<std::string> wide = faults({1280.f, 720.f});
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0], "Canvas/Right: overlaps Canvas/Left");
    EXPECT_TRUE(wide[1].starts_with("Canvas/High: leaves the screen")) << wide[1];
    EXPECT_EQ(faults({1024.f, 768.f}), std::vector<std::string>{"Canvas/Right: overlaps Canvas/Left"});
}

TEST_F(LayoutCheckTest, LeavesAloneWhatAFingerCannotReach) {
    ui::button(*canvas, "Under", ui::centered({0.f, 0.f}, {100.f, 60.f}), "");
    // A hidden button, one that is switched off (under its neighbour), and a solid page over
    // the first: none counts.
    ui::button(*canvas, "Hidden", ui::centered({0.f, 0.f}, {100.f, 60.f}), "").gameObject().setActive(false);
    ui::button(*canvas, "Off", ui::centered({-30.f, 200.f}, {100.f, 60.f}), "").setInteractable(false);
    ui::button(*canvas, "Beside", ui::centered({0.f, 200.f}, {100.f, 60.f}), "");
    GameObject& page = ui::panel(*canvas, "Page", ui::centered({0.f, 0.f}, {400.f, 200.f}), rgba(0.f, 0.f, 0.f, 0.9f));
    ui::button(page, "OnPage", ui::centered({120.f, 0.f}, {100.f, 60.f}), "");
    EXPECT_EQ(faults({1280.f, 720.f}), std::vector<std::string>{});

    // A see-through page shows what is under it: that button counts again, and now overlaps.
    page.getComponent<Image>()->color = rgba(0.f, 0.f, 0.f, 0.f);
    ui::button(page, "Over", ui::centered({-60.f, 0.f}, {60.f, 60.f}), "");
    EXPECT_EQ(faults({1280.f, 720.f}), std::vector<std::string>{"Canvas/Page/Over: overlaps Canvas/Under"});
}

// The overlay check: a box over words or a widget not its own needs a dimmed backdrop between
// them and must be solid enough not to show them through it; words must not run under a button.
TEST_F(LayoutCheckTest, OverlaysNeedADimmedBackdropAndASolidBoxAndTextsKeepClearOfButtons) {
    const Vec2 screen{1280.f, 720.f};
    if (!gameFont().loaded()) GTEST_SKIP() << "the game's font is missing";
    Scene& scene = engine.activeScene();
    ui::text(*canvas, "KnockedOut", ui::centered({0.f, 0.f}, {600.f, 80.f}), "KNOCKED OUT", 48);
    GameObject& box = ui::panel(*canvas, "Box", ui::centered({0.f, 0.f}, {500.f, 200.f}), rgba(0.f, 0.f, 0.f, 0.9f));
    ui::text(box, "Message", ui::centered({0.f, 40.f}, {460.f, 60.f}), "NO RESTART HERE", 32);
    EXPECT_EQ(overlayFaults(scene, screen),
              std::vector<std::string>{"Canvas/Box: laid over Canvas/KnockedOut with no dimmed backdrop between them"});

    // A dim over the whole screen between them: now only the box's own see-through shows.
    GameObject& dim = ui::panel(*canvas, "Dim", ui::fill(), rgba(0.f, 0.f, 0.f, 0.55f));
    box.setParent(nullptr, false);
    box.setParent(&dim, false);
    const std::vector<std::string> through = overlayFaults(scene, screen);
    ASSERT_EQ(through.size(), 1u);
    EXPECT_TRUE(through[0].starts_with("Canvas/KnockedOut: reads through Canvas/Dim/Box")) << through[0];
    box.getComponent<Image>()->color = rgba(0.f, 0.f, 0.f, 0.96f);
    EXPECT_EQ(overlayFaults(scene, screen), std::vector<std::string>{});

    // Words set low in a tall box run under a button beside them; the box alone is not the words.
    ui::button(box, "Back", ui::at(ui::Anchor::Bottom, {0.f, 10.f}, {200.f, 60.f}), "");
    Text& low = ui::text(box, "Low", ui::centered({0.f, 0.f}, {460.f, 200.f}), "For slower machines.", 22);
    EXPECT_EQ(overlayFaults(scene, screen), std::vector<std::string>{}) << "set in the middle, clear of the button";
    low.alignment = TextAnchor::LowerCenter;
    EXPECT_EQ(overlayFaults(scene, screen),
              std::vector<std::string>{"Canvas/Dim/Box/Low: runs under Canvas/Dim/Box/Back"});
}

}  // namespace
}  // namespace bl::testing
