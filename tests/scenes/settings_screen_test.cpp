// The settings screen's CONTROLS page, wherever a scene adds switches of its own to it: a
// phone browser's tilt beside a run's camera and road view made five, and two of them lay on
// one spot. Laid out in rows of three, the rows are alike and every label reads inside its
// switch on the shortest phone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui_authoring.h"
#include "scenes/sound_settings.h"
#include "tests/support/layout_check.h"
#include "tests/support/text_fit.h"

namespace bl {
namespace {

TEST(SettingsScreenTest, EveryControlsSwitchKeepsClearOfTheOthersHoweverManyTheSceneAdds) {
    // None; the run's camera and road view where the run puts them; three more on one spot.
    const std::vector<std::vector<float>> cases = {{}, {-130.f, -208.f}, {-130.f, -130.f, -130.f}};
    for (const std::vector<float>& rows : cases) {
        log::setEcho(false);
        Engine engine;
        engine.setBuildList({{"Screen", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
        GameObject& canvas = ui::canvas(engine.activeScene(), "Canvas");
        scenes::SettingsScreenOptions options;
        if (!rows.empty())
            options.controls = [&rows](GameObject& page) {
                for (std::size_t i = 0; i < rows.size(); ++i)
                    ui::button(page, "Extra" + std::to_string(i),
                               ui::at(ui::Anchor::Top, {160.f, rows[i]}, {290.f, 70.f}), "", {}, "CAMERA VIEW: CHASE");
            };
        scenes::addSettingsScreen(canvas, options);
        GameObject* settings = canvas.findChild("Settings");
        ASSERT_NE(settings, nullptr);
        settings->findChild("GeneralPanel")->setActive(false);
        settings->findChild("ControlsPanel")->setActive(true);
        engine.runFrames(1, 1.0 / 60.0);
        for (Vec2 screen : {Vec2{1280.f, 720.f}, Vec2{1600.f, 720.f}, Vec2{1024.f, 768.f}}) {
            const testing::LayoutCheck check = testing::checkLayout(engine.activeScene(), screen);
            // The three tabs, TEST VIBRATION and TRACK MAP, and the race ghost where the scene adds none.
            EXPECT_EQ(check.widgets, 5 + (rows.empty() ? 1 : rows.size())) << "every switch in sight";
            EXPECT_EQ(check.faults, std::vector<std::string>{})
                << rows.size() << " added, " << screen.x << " x " << screen.y;
            // The labels read inside their switches, even as the shortest phone's browser draws
            // them (12 CSS px at least, on a screen 320 CSS px tall).
            if (screen.x / screen.y < 1.5f) continue;
            Text::setMinimumPixelSize(12.f * screen.y / 320.f);
            EXPECT_EQ(testing::textsThatDoNotFit(engine.activeScene(), screen), std::vector<std::string>{})
                << rows.size() << " added, " << screen.x << " x " << screen.y;
            Text::setMinimumPixelSize(0.f);
        }
        // Laid out again in rows of three, the rows alike: none shorter than its neighbours.
        std::vector<float> heights;
        for (GameObject* child : settings->findChild("ControlsPanel")->children())
            if (child->getComponent<Button>()) {
                const UiRect r = canvasRectOf(*child, {1280.f, 720.f});
                heights.push_back(r.max.y - r.min.y);
            }
        if (heights.size() <= 4) continue;
        for (float h : heights) EXPECT_FLOAT_EQ(h, heights.front()) << rows.size() << " added";
    }
}

}  // namespace
}  // namespace bl
