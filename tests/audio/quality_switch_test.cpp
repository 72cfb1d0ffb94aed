/*
 * Builds a settings page with a QualitySwitch in a real engine and checks that four things agree:
 * the level in the save, the level RenderService draws at, the button colours and the caption. A
 * test puts a level in the store or taps a button, applies it or runs frames, then reads all of
 * this back through the fixture. The switch is handed only its buttons and caption, so the store
 * has to be made active before the page is loaded.
 */
#include "audio/quality_switch.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/render/render_device.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

/// The settings page's quality switch: its three buttons and the caption.
void switchScene(Scene& s) {
    // The fixture finds these objects by name and uses the result unchecked, so a name changed
    // here must change there too.
    GameObject& low = s.createObject("QualityLow");
    low.addComponent<Image>();
    GameObject& high = s.createObject("QualityHigh");
    high.addComponent<Image>();
    GameObject& automatic = s.createObject("QualityAuto");
    automatic.addComponent<Image>();
    auto* caption = s.createObject("Caption").addComponent<Text>();
    s.createObject("Switch").addComponentWith<QualitySwitch>([&](QualitySwitch& q) {
        q.lowButton = &low;
        q.highButton = &high;
        q.autoButton = &automatic;
        q.caption = caption;
    });
}

class QualitySwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        openStore();
        engine.setBuildList({{"Settings", switchScene}});
    }
    void TearDown() override { SaveStore::setActive(nullptr); }
    // Reopens the same file as a restart would. The old store is taken out of use and destroyed
    // before the new one opens, so what is read next comes from disk and not from memory.
    void openStore() {
        SaveStore::setActive(nullptr);
        store.reset();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
    }
    // Scene 0 is the only one in the build list. The frames let the page's components start before
    // a test looks at them.
    void load() {
        ASSERT_TRUE(engine.startScene(0));
        engine.runFrames(2, 1.0 / 60.0);
    }
    // These helpers read the active scene, so load() has to come first. A second load() builds a
    // new scene, and a reference kept from the old one must not be used after it.
    QualitySwitch& level() { return *engine.activeScene().findObjectOfType<QualitySwitch>(); }
    Rgba colour(const char* button) { return engine.activeScene().find(button)->getComponent<Image>()->color; }
    RenderQuality drawn() { return engine.service<RenderService>().quality(); }
    const std::string& caption() { return engine.activeScene().find("Caption")->getComponent<Text>()->text; }
    // Reaches the switch by operation name, not by a direct call, so a missing registration fails
    // too. A failed ASSERT leaves only this helper; the test itself goes on.
    void tap(const char* operation) {
        const Operation* op = Operations::find(operation);
        ASSERT_NE(op, nullptr) << operation;
        ASSERT_TRUE(Operations::invoke(*op, level(), OperationArg{}));
    }

    // Members are destroyed in reverse order: the engine goes first, then the store, and the
    // directory holding its file last.
    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

TEST_F(QualitySwitchTest, ATapAppliesTheLevelAtOnce_LightsItsButton_AndSurvivesARestart) {
    applyQuality(engine, store.get());
    EXPECT_EQ(drawn(), RenderQuality::Auto) << "a first launch draws at the default";
    load();
    EXPECT_NE(colour("QualityAuto"), colour("QualityHigh"));
    EXPECT_EQ(colour("QualityHigh"), colour("QualityLow"));
    // AUTO is the level in use here, so its button's colour serves as the lit one for the checks
    // below.
    const Rgba lit = colour("QualityAuto");

    // The page's buttons, as a tap reaches them.
    tap("QualitySwitch.SetHigh");
    EXPECT_EQ(drawn(), RenderQuality::High);
    EXPECT_EQ(colour("QualityHigh"), lit);
    tap("QualitySwitch.SetLow");
    EXPECT_EQ(drawn(), RenderQuality::Low);
    EXPECT_EQ(colour("QualityLow"), lit);
    EXPECT_NE(colour("QualityHigh"), lit);
    EXPECT_NE(colour("QualityAuto"), lit);
    EXPECT_NE(caption().find("LOW"), std::string::npos);

    openStore();
    EXPECT_EQ(store->getString(keys::graphicsQuality), "LOW");
    // The engine outlives the reopened store and still draws at LOW. Moving it to HIGH first means
    // that LOW can only come back from the save.
    engine.service<RenderService>().setQuality(RenderQuality::High);
    applyQuality(engine, store.get());
    EXPECT_EQ(drawn(), RenderQuality::Low);
    load();
    EXPECT_EQ(colour("QualityLow"), lit) << "the page opens showing the level in use";
}

TEST_F(QualitySwitchTest, AutoIsStoredByName_AndItsCaptionFollowsWhatItPicks) {
    // A save from before AUTO holds HIGH or LOW, and keeps drawing at it.
    store->setString(keys::graphicsQuality, "high");
    applyQuality(engine, store.get());
    EXPECT_EQ(drawn(), RenderQuality::High);

    load();
    tap("QualitySwitch.SetAuto");
    EXPECT_EQ(drawn(), RenderQuality::Auto);
    EXPECT_EQ(store->getString(keys::graphicsQuality), "AUTO");
    EXPECT_EQ(storedQuality(store.get()), RenderQuality::Auto);
    RenderService& render = engine.service<RenderService>();
    const AutoQuality::Pick first = render.drawnAt();
    EXPECT_NE(caption().find(std::string("Now: ") + std::string(qualityName(first.level))), std::string::npos)
        << caption();

    // Slow frames: AUTO steps down, and the page says so on its next frame.
    for (int i = 0; i < AutoQuality::kSettleFrames + AutoQuality::kWindow; ++i) render.noteFrameTime(40.0);
    const AutoQuality::Pick now = render.drawnAt();
    // Without a change of pick the caption check below would prove nothing, so the test stops
    // here.
    ASSERT_NE(now, first);
    engine.runFrames(1, 1.0 / 60.0);
    // The cast cuts off the fraction, so a half is added first: a scale of 0.85 gives about 85.5
    // and then 85%, even if the float lies slightly under.
    const std::string percent = std::to_string(static_cast<int>(now.renderScale * 100.f + 0.5f)) + "%";
    EXPECT_NE(caption().find(percent), std::string::npos) << caption();
}

TEST_F(QualitySwitchTest, ABadStoredLevelIsReadAsTheDefaultWithOneLogLine) {
    for (const char* held : {"ULTRA", "", "1"}) {
        store->setString(keys::graphicsQuality, held);
        // A new capture for each value, made after the write, so the count of one covers only the
        // read that follows.
        LogCapture log;
        EXPECT_EQ(storedQuality(store.get()), kDefaultRenderQuality) << held;
        EXPECT_EQ(log.lines().size(), 1u) << held;
        EXPECT_TRUE(log.contains("Quality", LogLevel::Warning)) << held;
    }
    store->setInt(keys::graphicsQuality, 0);  // another kind of entry under the key
    EXPECT_EQ(storedQuality(store.get()), kDefaultRenderQuality);
    EXPECT_EQ(storedQuality(nullptr), kDefaultRenderQuality);
}

TEST_F(QualitySwitchTest, TheCommandLineLevelHoldsForTheRunAndLeavesTheSaveAlone) {
    store->setString(keys::graphicsQuality, "HIGH");
    // The save and the argument name different levels, so the result shows that the argument wins.
    applyQuality(engine, store.get(), RenderQuality::Low);
    EXPECT_EQ(drawn(), RenderQuality::Low);
    load();
    EXPECT_EQ(drawn(), RenderQuality::Low) << "opening the page does not undo it";
    EXPECT_EQ(store->getString(keys::graphicsQuality), "HIGH");
}

}  // namespace
}  // namespace bl
