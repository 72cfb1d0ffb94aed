// The race screen played from a script, as a tester drives the game: taps on the pause, resume,
// restart and exit buttons where they are drawn, in a headless run of a real race scene.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "tests/support/temp_dir.h"

namespace bl::testing {
namespace {

TEST(RaceUiScript, TapsPauseResumeRestartForTheFeeAndExit) {
    log::setEcho(false);
    TempDir dir;
    {
        // A player who bought the medium difficulty and has money for one more go.
        auto store = SaveStore::open(dir / "save.db");
        store->setInt(keys::mullevel, 2);
        store->setInt(keys::currency, 1500);
        store->flush();
    }
    std::ofstream(dir / "race.txt") << "12 tap Pause\n"
                                       "13 tap Resume\n"
                                       "14 tap Pause\n"
                                       "15 tap Restart\n"
                                       "# a second of fade, then the race again\n"
                                       "28 tap Pause\n"
                                       "29 tap Exit\n"
                                       "32 quit\n";
    app::Options o;
    o.headless = true;
    o.autopilot = true;
    o.scene = std::string(scene_table::nameOf(scene_table::kOvalCircuit));
    o.savePath = dir / "save.db";
    o.scriptPath = dir / "race.txt";
    o.reportPath = (dir / "report.json").string();
    o.seconds = 40;
    ASSERT_EQ(app::runGame(o), 0);

    std::ifstream in(dir / "report.json");
    const nlohmann::json r = nlohmann::json::parse(in);
    ASSERT_EQ(r["script"].size(), 7u);
    for (const auto& action : r["script"]) EXPECT_TRUE(action["found"]) << action;
    std::vector<std::string> scenes;
    for (const auto& s : r["scenes"]) scenes.push_back(s["name"].get<std::string>());
    EXPECT_EQ(scenes, (std::vector<std::string>{"OvalCircuit", "OvalCircuit", "MainMenu"}));
    int currency = -1;
    for (const auto& e : r["store"])
        if (e["key"] == keys::currency) currency = e["value"].get<int>();
    EXPECT_EQ(currency, 500) << "the restart paid the medium entry fee";
}

}  // namespace
}  // namespace bl::testing
