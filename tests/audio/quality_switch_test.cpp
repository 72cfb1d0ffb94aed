/*
 * Checks that the graphics quality level moves correctly between three places: the saved string,
 * the render service that draws with it, and the settings page that shows and changes it.
 * applyQuality carries the stored level, or one given for this run, to the render service; the
 * page's button changes the service and the store together. Reopening the store on the same file
 * stands in for a restart, so a level that was not written to disk would be lost.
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

/// The settings page's quality switch: its two buttons and the caption.
void switchScene(Scene& s) {
    // The switch receives pointers to these objects, so they are created before it. Each button
    // needs an Image because its colour is what marks the level in use.
    GameObject& low = s.createObject("QualityLow");
    low.addComponent<Image>();
    GameObject& high = s.createObject("QualityHigh");
    high.addComponent<Image>();
    auto* caption = s.createObject("Caption").addComponent<Text>();
    s.createObject("Switch").addComponentWith<QualitySwitch>([&](QualitySwitch& q) {
        q.lowButton = &low;
        q.highButton = &high;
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
    void openStore() {
        // The active pointer is cleared before the store it refers to is destroyed. The explicit
        // reset matters too: a plain assignment would open the file a second time before the old
        // store was closed.
        SaveStore::setActive(nullptr);
        store.reset();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
    }
    void load() {
        ASSERT_TRUE(engine.startScene(0));
        // The frames let the page's components start and set their colours before a test reads
        // them.
        engine.runFrames(2, 1.0 / 60.0);
    }
    QualitySwitch& level() { return *engine.activeScene().findObjectOfType<QualitySwitch>(); }
    Rgba colour(const char* button) { return engine.activeScene().find(button)->getComponent<Image>()->color; }
    RenderQuality drawn() { return engine.service<RenderService>().quality(); }

    // Members are destroyed in reverse order, so the engine goes first, then the store, and the
    // directory holding the save file last.
    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

TEST_F(QualitySwitchTest, ATapAppliesTheLevelAtOnce_LightsItsButton_AndSurvivesARestart) {
    applyQuality(engine, store.get());
    EXPECT_EQ(drawn(), RenderQuality::High) << "a first launch draws at the default";
    load();
    EXPECT_NE(colour("QualityHigh"), colour("QualityLow"));
    // The lit colour is taken from the page and not written here as a constant, so a new colour
    // scheme does not break the test.
    const Rgba lit = colour("QualityHigh");

    // The page's button, as a tap reaches it.
    const Operation* setLow = Operations::find("QualitySwitch.SetLow");
    // Looking the operation up by name checks its registration as well, which a direct call to the
    // method would skip.
    ASSERT_NE(setLow, nullptr);
    ASSERT_TRUE(Operations::invoke(*setLow, level(), OperationArg{}));
    EXPECT_EQ(drawn(), RenderQuality::Low);
    EXPECT_EQ(colour("QualityLow"), lit);
    EXPECT_NE(colour("QualityHigh"), lit);
    EXPECT_NE(engine.activeScene().find("Caption")->getComponent<Text>()->text.find("LOW"), std::string::npos);

    openStore();
    EXPECT_EQ(store->getString(keys::graphicsQuality), "LOW");
    // Setting the service back to High first means that the Low seen below can only have come from
    // the store.
    engine.service<RenderService>().setQuality(RenderQuality::High);
    applyQuality(engine, store.get());
    EXPECT_EQ(drawn(), RenderQuality::Low);
    load();
    EXPECT_EQ(colour("QualityLow"), lit) << "the page opens showing the level in use";
}

TEST_F(QualitySwitchTest, ABadStoredLevelIsReadAsTheDefaultWithOneLogLine) {
    for (const char* held : {"ULTRA", "", "1"}) {
        store->setString(keys::graphicsQuality, held);
        // A new capture for each value keeps the counts apart: each bad level must give exactly
        // one line, a warning.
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
    // The third argument wins over the stored HIGH without being written back, so the next launch
    // without it would draw at HIGH again.
    applyQuality(engine, store.get(), RenderQuality::Low);
    EXPECT_EQ(drawn(), RenderQuality::Low);
    load();
    EXPECT_EQ(drawn(), RenderQuality::Low) << "opening the page does not undo it";
    EXPECT_EQ(store->getString(keys::graphicsQuality), "HIGH");
}

}  // namespace
}  // namespace bl
