// The layout check of the screens walk, on a screen made to fail it: what it must find, and
// what it must let be.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui_authoring.h"
#include "tests/support/layout_check.h"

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

}  // namespace
}  // namespace bl::testing
