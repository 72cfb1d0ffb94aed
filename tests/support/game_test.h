#pragma once
// The real game, headless, for a test: a save in a temporary folder as the active store, the
// templates and the whole build list, and an engine to start scenes in. Members go in the
// order they must end: the engine first, then the store, then its folder.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "scenes/build_list.h"
#include "tests/support/temp_dir.h"

namespace bl::testing {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        scenes::registerTemplates();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        engine.setBuildList(scenes::buildList());
    }
    void TearDown() override { SaveStore::setActive(nullptr); }

    TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

}  // namespace bl::testing
