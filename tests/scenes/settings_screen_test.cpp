// The settings screen's CONTROLS page, wherever a scene adds switches of its own to it: a
// phone browser's tilt beside a run's camera and road view made five, and two of them lay on
// one spot.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui_authoring.h"
#include "scenes/sound_settings.h"
#include "tests/support/layout_check.h"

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
                               ui::at(ui::Anchor::Top, {160.f, rows[i]}, {290.f, 70.f}), "");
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
        }
    }
}

}  // namespace
}  // namespace bl
