#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "core/keys.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

// From the garage into the medium lap race with the autopilot, through three laps to the
// panel that ends it, and back to the garage: what the store and the report keep.
TEST(LapRaceRunTest, AMediumRaceFromTheGarageAndBackIsPaidStoredAndReported) {
    log::setEcho(false);
    testing::TempDir dir;
    {
        auto store = SaveStore::open(dir / "save.db");
        store->setInt(keys::currency, 1500);
        store->setInt(keys::privacy, 1);
        store->flush();
    }
    std::ofstream(dir / "race.txt") << "4 press Select\n"
                                       "5 press LapRaceButton\n"
                                       "6 press MediumButton\n"
                                       "235 press FinishPanel2Garage\n"
                                       "235.5 press LoseGarage\n"
                                       "242 quit\n";
    Options o;
    o.headless = true;
    o.autopilot = true;
    // Physics keeps its own fixed step; fewer frames keep the three laps quick under sanitizers.
    o.fps = 30.0;
    o.savePath = dir / "save.db";
    o.scriptPath = dir / "race.txt";
    o.reportPath = (dir / "report.json").string();
    ASSERT_EQ(runGame(o), 0);

    std::ifstream in(dir / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in);
    std::vector<std::string> scenes;
    for (const auto& s : report["scenes"]) scenes.push_back(s["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Startup", "MainMenu", "LapRace", "Startup", "MainMenu"}));
    ASSERT_EQ(report["races"].size(), 1u);
    const auto& race = report["races"][0];
    EXPECT_EQ(race["scene"], "LapRace");
    EXPECT_EQ(race["type"], "lap");
    ASSERT_TRUE(race["winner"].is_string());

    auto store = SaveStore::open(dir / "save.db");
    EXPECT_EQ(store->getInt(keys::mullevel), 2);
    if (race["winner"] == "player") {
        EXPECT_EQ(race["laps"], 3);
        EXPECT_EQ(store->getInt(keys::currency), 1500 - 1000 + 2000);
        EXPECT_EQ(store->getInt(keys::lap), 3);
        const double time = race["playerTime"];
        EXPECT_EQ(store->getInt(keys::minSave), static_cast<int>(time / 60.0));
        EXPECT_EQ(store->getInt(keys::secSave), static_cast<int>(std::fmod(time, 60.0)));
        EXPECT_NEAR(store->getFloat(keys::milliSave), std::fmod(time, 1.0) * 10.0, 0.05);
        // The clock ran from "GO!", six seconds after the scene loaded, to the finish.
        EXPECT_NEAR(time, static_cast<double>(race["decidedAt"]) - 6.0, 0.1);
    } else {
        EXPECT_EQ(race["winner"].get<std::string>().substr(0, 3), "NPC");
        EXPECT_EQ(store->getInt(keys::currency), 1500 - 1000);
        EXPECT_FALSE(store->hasKey(keys::minSave));
    }
}

}  // namespace
}  // namespace bl::app
