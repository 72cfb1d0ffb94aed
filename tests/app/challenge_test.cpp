// A friend's challenge played headless by the game program: the code a run or race made plays
// the same run again (the same score and distance, the same race), says whether it was beaten,
// and leaves the player's save as it was; a damaged or foreign code starts nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "core/challenge_code.h"
#include "core/scene_table.h"
#include "platform/store/save_store.h"
#include "tests/app/game_process.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

using Json = nlohmann::json;

Json play(const std::vector<std::string>& extra, const testing::TempDir& dir) {
    std::vector<std::string> args{"--headless", "--autopilot", "--seconds", "20",
                                  "--save",     "save.db",     "--report",  "report.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(testing::runGameProgram(args, dir.path()), 0);
    return Json::parse(testing::readWhole(dir.path() / "report.json"));
}

/// What must be the same for the same run: a run's numbers, or each racer's race.
Json sameness(const Json& report) {
    if (!report["trafficRuns"].empty()) {
        const Json& r = report["trafficRuns"][0];
        return {r["score"], r["distance"], r["nearMisses"], r["crashes"]};
    }
    Json racers = Json::array();
    for (const Json& r : report["races"][0]["racers"])
        racers.push_back({r["rank"], r["laps"], r["totalTime"], r["lapTimes"]});
    return racers;
}

TEST(ChallengeTest, ACodePlaysTheSameRunAgainAndSaysWhetherItWasBeaten) {
    const struct {
        const char* name;
        std::vector<std::string> args;
    } runs[] = {
        {"one way by day", {"--scene", "HighwayDay", "--seed", "3"}},
        {"two way by night", {"--scene", "HighwayNight", "--seed", "11", "--store", "SelectedModeIndex=1"}},
        {"time attack, upgraded",
         {"--scene", "HighwayDay", "--seed", "5", "--store", "SelectedModeIndex=2", "--store",
          "PlayerCar1(Clone)SpeedLevel=3", "--store", "PlayerCar1(Clone)NOS=1"}},
        {"circuit race", {"--scene", "OvalCircuit", "--seed", "4"}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        testing::TempDir made, replayed;
        const Json first = play(run.args, made);
        ASSERT_EQ(first["challenges"].size(), 1u);
        const std::string code = first["challenges"][0]["code"];
        EXPECT_TRUE(first["challenges"][0]["beaten"].is_null()) << "no challenge was played";

        // The friend has another seed and nothing bought: the code brings what matters.
        const Json again = play({"--challenge", code, "--seed", "99"}, replayed);
        EXPECT_EQ(sameness(again), sameness(first));
        EXPECT_EQ(again["challenges"][0]["result"], first["challenges"][0]["result"]);
        EXPECT_EQ(again["challenges"][0]["beaten"], false) << "the same result ties, and a tie does not beat it";
        EXPECT_TRUE(again["saved"]);
        // The friend's vehicle went into a copy of the save, not into the player's own.
        if (std::filesystem::exists(replayed.path() / "save.db")) {
            const auto own = SaveStore::open(replayed.path() / "save.db");
            EXPECT_FALSE(own->hasKey("PlayerCar1(Clone)SpeedLevel"));
            EXPECT_FALSE(own->hasKey("SelectedPlayerCarIndex"));
        }

        // A lower mark to beat is beaten by the same driving (once is enough).
        ChallengeDecode d = decodeChallenge(code);
        ASSERT_TRUE(d.challenge);
        if (&run == &runs[0]) {
            ASSERT_GT(d.challenge->target, 0u);
            --d.challenge->target;
            testing::TempDir easier;
            EXPECT_EQ(play({"--challenge", encodeChallenge(*d.challenge)}, easier)["challenges"][0]["beaten"], true);
        }
    }
}

// The garage's code field starts the run --challenge starts: typed on its keypad by taps, the
// code of a time-attack run (which ends by itself) plays it again to the same score and
// distance, and the player's save keeps none of the loan.
TEST(ChallengeTest, ACodeTypedOnTheGaragesKeypadPlaysTheRunTheCommandLinePlays) {
    // Long enough for the time attack to run out.
    auto playLong = [](std::vector<std::string> args, const testing::TempDir& dir) {
        args.insert(args.end(),
                    {"--headless", "--autopilot", "--seconds", "210", "--save", "save.db", "--report", "report.json"});
        EXPECT_EQ(testing::runGameProgram(args, dir.path()), 0);
        return Json::parse(testing::readWhole(dir.path() / "report.json"));
    };
    testing::TempDir made, typed, cli;
    const Json first = playLong({"--scene", "HighwayDay", "--seed", "7", "--store", "SelectedModeIndex=2", "--store",
                                 "PlayerCar1(Clone)HandlingLevel=2"},
                                made);
    ASSERT_EQ(first["challenges"].size(), 1u);
    const std::string code = first["challenges"][0]["code"];
    {
        std::ofstream taps(typed.path() / "taps.txt");
        taps << "0.5 tap PrivacyAccept\n1.0 tap Challenges\n1.2 tap EnterCode\n";
        for (char c : code)
            if (c != '-') taps << "1.4 tap Key" << c << "\n";
        taps << "1.6 tap CodeOK\n";
    }
    const Json fromGarage = playLong({"--scene", "MainMenu", "--script", "taps.txt"}, typed);
    const Json fromCli = playLong({"--challenge", code}, cli);
    ASSERT_EQ(fromGarage["trafficRuns"].size(), 1u);
    EXPECT_EQ(sameness(fromGarage), sameness(first));
    EXPECT_EQ(sameness(fromGarage), sameness(fromCli));
    EXPECT_EQ(fromGarage["challenges"][0]["beaten"], false) << "the same result ties";
    // The garage seeds a new player's entries; the loan's values are not among them.
    const auto own = SaveStore::open(typed.path() / "save.db");
    EXPECT_EQ(own->getInt("PlayerCar1(Clone)HandlingLevel", 0), 0);
    EXPECT_NE(own->getInt("SelectedModeIndex", 0), 2);
    EXPECT_FALSE(own->hasKey("bestScoreTimeAttack"));
}

TEST(ChallengeTest, ADamagedOrForeignCodeStartsNothing) {
    Challenge run;
    run.scene = scene_table::kHighwayDay;
    const std::string good = encodeChallenge(run);
    Challenge foreign = run;
    foreign.scene = 60;  // no such scene in this build
    Challenge garage = run;
    garage.scene = scene_table::kMainMenu;
    Challenge wrongKind = run;
    wrongKind.kind = Challenge::Kind::Race;
    const struct {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"--challenge", good.substr(0, 22) + (good.back() == '7' ? "8" : "7")}, "damaged"},
        {{"--challenge", good.substr(3)}, "shorter"},
        {{"--challenge", "hello"}, "20 letters"},
        {{"--challenge", good.substr(0, 4) + "?" + good.substr(5)}, "character"},
        {{"--challenge", encodeChallenge(foreign)}, "does not have"},
        {{"--challenge", encodeChallenge(garage)}, "does not have"},
        {{"--challenge", encodeChallenge(wrongKind)}, "does not have"},
        {{"--challenge", good, "--scene", "OvalCircuit"}, "own scene"},
    };
    for (const auto& r : refused) {
        const ParsedOptions p = parseOptions(r.args);
        ASSERT_TRUE(p.exitCode) << r.args[1];
        EXPECT_EQ(*p.exitCode, 2);
        EXPECT_NE(p.message.find(r.says), std::string::npos) << p.message;
    }
    // And the program ends with that status before it opens or touches a save.
    testing::TempDir dir;
    EXPECT_EQ(testing::runGameProgram({"--headless", "--challenge", "hello", "--save", "save.db"}, dir.path()), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save.db"));
    const ParsedOptions ok = parseOptions({"--challenge", good});
    ASSERT_FALSE(ok.exitCode) << ok.message;
    EXPECT_EQ(ok.options.scene, std::to_string(scene_table::kHighwayDay));
}

}  // namespace
}  // namespace bl::app
