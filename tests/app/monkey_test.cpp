// Ten minutes of game time of random taps, touches and driving, spread over every scene: no
// body's position or speed may stop being a number and money may never go below zero. Under
// the sanitizer build the same run also proves no memory fault or undefined behaviour.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "app/options.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "scenes/build_list.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

TEST(MonkeyTest, TenMinutesOfRandomPlayAcrossEveryScene) {
    log::setEcho(false);
    scenes::registerTemplates();
    std::vector<int> scenes;
    {
        Engine probe;
        probe.setBuildList(scenes::buildList());
        for (int i = 0; i < static_cast<int>(probe.buildList().size()); ++i)
            if (probe.inBuildList(i)) scenes.push_back(i);
    }
    const double secondsEach = 600.0 / static_cast<double>(scenes.size());
    for (const int scene : scenes) {
        SCOPED_TRACE(scene);
        testing::TempDir dir;
        Options o;
        o.headless = true;
        o.savePath = dir / "save.db";
        o.scene = std::to_string(scene);
        o.seconds = secondsEach;
        o.monkeySeed = 1000 + static_cast<std::uint64_t>(scene);
        o.reportPath = (dir / "report.json").string();
        const int status = runGame(o);
        EXPECT_TRUE(status == 0) << "status " << status;
        std::ifstream in(dir / "report.json");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find("Monkey:"), std::string::npos) << text.str().substr(0, 2000);
    }
    log::setEcho(true);
}

TEST(MonkeyTest, FindsItsWayOutOfTheQuitPopupAndNeverQuits) {
    log::setEcho(false);
    testing::TempDir dir;
    std::ofstream(dir / "script.txt") << "3.5 press quit\n";
    Options o;
    o.headless = true;
    o.savePath = dir / "save.db";
    o.scene = "MainMenu";
    o.seconds = 60;
    o.monkeySeed = 7;
    o.scriptPath = dir / "script.txt";
    o.storeSeeds = parseOptions({"--store", "Privacy=1"}).options.storeSeeds;
    o.reportPath = (dir / "report.json").string();
    ASSERT_EQ(runGame(o), 0);
    std::ifstream in(dir / "report.json");
    const auto report = nlohmann::json::parse(in);
    EXPECT_EQ(report["frames"].get<int>(), 3600) << "it played to the end instead of quitting";
    EXPECT_GE(report["scenes"].size(), 2u) << "it left the pop-up and the garage behind";
}

}  // namespace
}  // namespace bl::app
