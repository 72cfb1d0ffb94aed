/*
 * Checks that the stored vehicle index picks one of seven set-ups and its camera, and that leaving
 * for the menu loads scene 0. Each start of scene 1 runs build(), which creates the objects afresh
 * and wires them to the two managers. The set-ups are compared straight after startScene() and the
 * cameras after one frame, so the index has to be in the store before the scene starts.
 */
#include "race/my_game_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

// A race scene with its seven set-ups and seven camera objects; set-ups 2 and 5 (indexes 1 and
// 4) and no camera are authored active, so a switch that does nothing shows.
class RaceCarSelection : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        // Startup is index 0 and Race index 1, so the tests start scene 1 and MainMenu() has an
        // empty scene to land in.
        engine.setBuildList({{"Startup", [](Scene&) {}}, {"Race", [this](Scene& s) { build(s); }}});
    }
    void TearDown() override { SaveStore::setActive(nullptr); }

    void build(Scene& s) {
        GameObject& manager = s.createObject("GameManager");
        for (int i = 0; i < 7; ++i) {
            setups[static_cast<std::size_t>(i)] = &s.createObject("RaceManager" + std::to_string(i + 1));
            setups[static_cast<std::size_t>(i)]->setActive(i == 1 || i == 4);
            cams[static_cast<std::size_t>(i)] = &s.createObject("MiniCam" + std::to_string(i));
            cams[static_cast<std::size_t>(i)]->setActive(false);
        }
        // The fields are set in the callback because the switch runs during creation; wired
        // afterwards, they would still be empty when it needed them.
        manager.addComponentWith<MyGameManager>([&](MyGameManager& m) {
            Ref<GameObject>* fields[] = {&m.RaceManager1, &m.RaceManager2, &m.RaceManager3, &m.RaceManager4,
                                         &m.RaceManager5, &m.RaceManager6, &m.RaceManager7};
            for (int i = 0; i < 7; ++i) *fields[i] = setups[static_cast<std::size_t>(i)];
        });
        s.createObject("Display").addComponentWith<Mydisplaymanager>([&](Mydisplaymanager& d) {
            for (int i = 0; i < 7; ++i) d.minicams[static_cast<std::size_t>(i)] = cams[static_cast<std::size_t>(i)];
        });
    }

    /// Which set-ups and cameras are active, as a string of 0s and 1s.
    static std::string pattern(const std::array<GameObject*, 7>& objects) {
        std::string p;
        for (GameObject* o : objects) p += o->activeSelf() ? '1' : '0';
        return p;
    }

    // Members are destroyed in reverse order: the engine first, then the store, then the folder
    // that holds the store's file.
    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
    std::array<GameObject*, 7> setups{};
    std::array<GameObject*, 7> cams{};
};

TEST_F(RaceCarSelection, StoredIndexSwitchesOneSetUpAndItsCamera) {
    struct Case {
        int stored;
        const char* setupsAfterCreate;
        const char* camsAfterFirstFrame;
    };
    // Index 3 must turn on the fourth set-up and turn off the authored second and fifth, so
    // 0100100 becomes 0001000. The value 7 is the first past the end and -1 the first below zero.
    const Case cases[] = {
        {0, "1000000", "1000000"},  {3, "0001000", "0001000"},
        {6, "0000001", "0000001"},  {7, "0100100", "0000000"},  // out of range: the scene runs as authored
        {-1, "0100100", "0000000"},
    };
    for (const Case& c : cases) {
        store->setInt(keys::selectedPlayerCarIndex, c.stored);
        ASSERT_TRUE(engine.startScene(1));
        // The switch runs at creation, before the scene's first frame.
        EXPECT_EQ(pattern(setups), c.setupsAfterCreate) << c.stored;
        // The stored number is kept as it is even when out of range, so 7 and -1 are expected here
        // unchanged.
        EXPECT_EQ(engine.activeScene().findObjectOfType<MyGameManager>()->value, c.stored);
        engine.runFrame(1.0 / 60.0);
        EXPECT_EQ(pattern(cams), c.camsAfterFirstFrame) << c.stored;
    }
}

TEST_F(RaceCarSelection, MainMenuLoadsTheFirstSceneAndLeavesTimeScale) {
    ASSERT_TRUE(engine.startScene(1));
    // Half speed differs from the normal scale of 1, so a reset by MainMenu() would show.
    engine.setTimeScale(0.5f);
    engine.activeScene().findObjectOfType<MyGameManager>()->MainMenu();
    engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0.5f);
}

}  // namespace
}  // namespace bl
