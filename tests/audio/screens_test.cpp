/*
 * Exercises the components behind the settings tabs, the pause menu and the timed or immediate
 * moves between scenes. Every scene in the table is registered without a build function, so each
 * test assembles just the objects it needs in the running scene. Methods are called directly, as a
 * button would call them, and frames are then run wherever the effect arrives later: tab colours
 * and scene changes follow on a frame, and the delays count game time. Time scale is therefore
 * part of what is checked, since a paused scene must not leave the next one frozen.
 */
#include <gtest/gtest.h>

#include "audio/screens.h"
#include "core/scene_table.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui_authoring.h"

namespace bl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        std::vector<SceneDefinition> list;
        // The list follows the table's row order because the scene constants are used as indices
        // into it.
        for (const auto& row : scene_table::kRows) list.push_back({std::string(row.name), nullptr});
        engine.setBuildList(std::move(list));
        ASSERT_TRUE(engine.startScene(scene_table::kHighwayDay));
    }
    Scene& scene() { return engine.activeScene(); }
    void frames(int n) { engine.runFrames(n, kFrame); }
    Engine engine;
};

TEST_F(ScreensTest, SettingsTabsShowTheirPageAndTurnDarkWhileItIsUp) {
    GameObject& canvas = ui::canvas(scene(), "Settings");
    GameObject& pages = ui::group(canvas, "Pages");
    GameObject* page[3];
    const char* names[] = {"General", "Controls", "Quality"};
    for (int i = 0; i < 3; ++i) {
        page[i] = &ui::group(pages, names[i]);
        page[i]->setActive(i == 0);
    }
    SETTINGSHANDLER* tab[3];
    // Three different colours show that each tab gets its own back, not one shared default.
    const Rgba authored[] = {rgba(0.9f, 0.8f, 0.1f), rgba(0.1f, 0.8f, 0.9f), rgba(0.5f, 0.9f, 0.5f)};
    for (int i = 0; i < 3; ++i) {
        Button& b = ui::button(canvas, std::string(names[i]) + "Tab", ui::fill(), "SETTINGSHANDLER.OnClick");
        b.gameObject().getComponent<Image>()->color = authored[i];
        tab[i] = b.gameObject().addComponentWith<SETTINGSHANDLER>([&](SETTINGSHANDLER& h) {
            h._SETTINGSBUTTON = static_cast<SETTINGSBUTTON>(i);
            // Each tab knows all three pages, since a click has to hide the other two as well as
            // show its own.
            h.GENERALPANEL = page[0];
            h.CONTROLSPANEL = page[1];
            h.QUALITYPANEL = page[2];
        });
    }
    auto colour = [&](int i) { return tab[i]->button->gameObject().getComponent<Image>()->color; };
    // Colours are refreshed by the frame update and not by the click, so a frame must pass before
    // they are compared.
    frames(1);
    EXPECT_EQ(colour(0), SETTINGSHANDLER::kShownTab);
    EXPECT_EQ(colour(1), authored[1]);
    EXPECT_EQ(colour(2), authored[2]);

    tab[2]->OnClick();
    EXPECT_TRUE(page[2]->activeSelf());
    EXPECT_FALSE(page[0]->activeSelf());
    EXPECT_FALSE(page[1]->activeSelf());
    frames(1);
    EXPECT_EQ(colour(0), authored[0]);
    EXPECT_EQ(colour(2), SETTINGSHANDLER::kShownTab);

    // A page under a hidden parent is not up: its tab keeps its own colour.
    pages.setActive(false);
    frames(1);
    EXPECT_EQ(colour(2), authored[2]);

    // A value outside the three pages changes nothing.
    tab[1]->_SETTINGSBUTTON = static_cast<SETTINGSBUTTON>(7);
    tab[1]->OnClick();
    EXPECT_TRUE(page[2]->activeSelf());
}

TEST_F(ScreensTest, PauseTogglesAndTheResumeButtonAloneHidesTheBanner) {
    auto& ads = Adverts::install<RecordingAdService>(engine);
    GameObject& panel = scene().createObject("PausePanel");
    panel.setActive(false);
    auto* p = scene().createObject("Pause").addComponent<Pause>();
    p->pause = &panel;
    // A banner is identified by size and corner together, so both must match what pauseMenu asks
    // for.
    const BannerSlot banner{BannerSize::Large, BannerCorner::BottomLeft};

    p->pauseMenu();
    EXPECT_TRUE(p->gamepaused);
    // A scale of zero stops game time, which is how the pause holds the game still.
    EXPECT_EQ(engine.time().timeScale, 0.f);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(ads.bannerShown(banner));
    EXPECT_TRUE(ads.interstitialShowing());
    p->pauseMenu();
    EXPECT_FALSE(p->gamepaused);
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(ads.bannerShown(banner)) << "the pause button leaves the banner up";

    // The resume button, even when not paused, resumes and takes the banner down.
    engine.setTimeScale(0.5f);
    panel.setActive(true);
    // The scale was 0.5 and gamepaused was false, so this shows unpause setting fixed values: a
    // toggle would have paused here instead.
    p->unpause();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FALSE(ads.bannerShown(banner));
}

TEST_F(ScreensTest, ReturnsLeaveForTheFirstSceneAtFullSpeed) {
    GameObject& loading = scene().createObject("Loading");
    loading.setActive(false);
    GameObject& win = scene().createObject("Win");
    auto* p = scene().createObject("Pause").addComponent<Pause>();
    p->loadingpanel = &loading;
    p->winpanel = &win;
    // Pausing first brings the time scale to 0, so the 1 checked after leaving proves that
    // Mainhere restores it.
    p->pauseMenu();
    p->Mainhere();
    EXPECT_TRUE(loading.activeSelf()) << "shown for the rest of the frame";
    EXPECT_FALSE(win.activeSelf());
    // The scene changes on the next frame, not inside the call. The panels and the component
    // belong to the scene being left and must not be used after this.
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kStartup);
    EXPECT_EQ(engine.time().timeScale, 1.f);

    // Try waits three seconds of game time with its loading panel up.
    ASSERT_TRUE(engine.startScene(scene_table::kHighwayNight));
    GameObject& panel = scene().createObject("Loading");
    panel.setActive(false);
    auto* t = scene().createObject("Try").addComponent<Try>();
    t->loadingpanel = &panel;
    t->Mainhere();
    // 170 frames are about 2.83 seconds, just short of the wait; the 15 that follow bring it to
    // about 3.08, just past it. The margins leave room for a frame's difference in when counting
    // starts.
    frames(170);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kHighwayNight);
    frames(15);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kStartup);
}

TEST_F(ScreensTest, TheFirstSceneOpensTheGarageThreeSecondsIn) {
    scene().createObject("Title").addComponent<loadmainmenu>();
    // 175 frames are about 2.92 seconds and 185 about 3.08, which brackets the three-second mark.
    frames(175);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kHighwayDay);
    frames(10);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
}

}  // namespace
}  // namespace bl
