/*
 * Checks timed input scripts at two levels. parseScript turns text into actions sorted by time, or
 * into an error with no actions, while runGame plays a script file headless and writes what
 * happened to a JSON report. The run tests follow one pattern: write the inputs into a temporary
 * directory, fill Options, check the exit status, then look at what the run left behind. An action
 * that fails during play is noted in the report and the run still returns 0, whereas a script that
 * does not parse makes it return 2.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game.h"
#include "app/script.h"
#include "platform/engine/log.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

TEST(ScriptTest, ParsesEveryVerbInTimeOrderSkippingComments) {
    // The lines are out of time order on purpose: the call at 0 is written third and must come
    // first, and the throttle at 2.5 is written second and must come fourth. The input also mixes
    // in a blank line, a carriage return before one newline, repeated spaces and a last line
    // without a newline, none of which may leak into a target or add an action.
    ScriptParse p = parseScript(
        "# warm up\n"
        "2.5 input throttle 1   # floor it\n"
        "0   call Quelm_MainMenuHandler.SelectMode 2\n"
        "\n"
        "1   press PlayButton\r\n"
        "1.5 tap   PlayButton\n"
        "3   touch down 640 360 1\n"
        "3   input steer -0.5\n"
        "9   quit");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.actions.size(), 7u);
    EXPECT_EQ(p.actions[0].verb, ScriptVerb::Call);
    EXPECT_EQ(p.actions[0].target, "Quelm_MainMenuHandler.SelectMode");
    EXPECT_EQ(p.actions[0].argument, "2");
    // Comment lines count towards the number, so it still points at the place in the script as
    // written even after sorting.
    EXPECT_EQ(p.actions[0].line, 3);
    EXPECT_EQ(p.actions[1].target, "PlayButton");
    EXPECT_EQ(p.actions[2].verb, ScriptVerb::Tap);
    EXPECT_EQ(p.actions[2].target, "PlayButton");
    EXPECT_EQ(p.actions[3].channel, "throttle");
    // The text kept for an action has lost its trailing comment and the spaces before it.
    EXPECT_EQ(p.actions[3].text, "2.5 input throttle 1");
    EXPECT_EQ(p.actions[4].verb, ScriptVerb::Touch) << "equal times keep the order written";
    EXPECT_EQ(p.actions[4].finger, 1);
    EXPECT_FLOAT_EQ(p.actions[5].value, -0.5f);
    EXPECT_EQ(p.actions[6].verb, ScriptVerb::Quit);
}

TEST(ScriptTest, ABadLineNamesItsNumberAndReason) {
    // Each fragment is searched for inside the error, so the wording around it may change without
    // breaking the table. The fourth case puts a valid comment first to show that the number is
    // the real line and not a constant 1.
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"soon quit", "line 1: the time 'soon'"},
        {"-1 quit", "line 1: the time '-1'"},
        {"1", "line 1: a verb is missing"},
        {"# ok\n1 jump", "line 2: unknown verb 'jump'"},
        {"1 call NoDot", "line 1: call needs Class.operation"},
        {"1 call A.b 1 2", "at most one argument"},
        {"1 press", "press takes one button name"},
        {"1 tap A B", "tap takes one button name"},
        {"1 input gas 1", "unknown input channel 'gas'"},
        {"1 input throttle 2", "must lie in 0 to 1"},
        {"1 input steer x", "is not a number"},
        {"1 touch tap 1 2", "down, move or up"},
        {"1 touch down 1", "touch takes"},
        {"1 touch up 1 2 -1", "finger"},
        {"1 quit now", "quit takes nothing"},
    };
    for (const Case& c : cases) {
        ScriptParse p = parseScript(c.script);
        EXPECT_FALSE(p.ok()) << c.script;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.script << " -> " << p.error;
        // A failed parse hands back no actions at all, so a caller cannot play half a script.
        EXPECT_TRUE(p.actions.empty());
    }
}

TEST(ReportTest, AHeadlessRunReportsItsShape) {
    log::setEcho(false);
    testing::TempDir dir;
    // The three lines cover an action that cannot be carried out, one that can, and the end of the
    // run. The call parses because it has the Class.operation form; that no such operation exists
    // shows up only when it is played.
    std::ofstream(dir / "run.txt") << "0.1 call Nobody.nothing\n0.2 input throttle 1\n1 quit\n";
    Options o;
    o.headless = true;
    o.savePath = dir / "save.db";
    o.scriptPath = dir / "run.txt";
    o.reportPath = (dir / "report.json").string();
    o.seconds = 5;
    ASSERT_EQ(runGame(o), 0);
    std::ifstream in(dir / "report.json");
    nlohmann::json r = nlohmann::json::parse(in);
    for (const char* key : {"options", "frames", "gameTime", "runTime", "wallClockSeconds", "scenes", "script",
                            "adverts", "log", "logLinesNotShown", "store", "trafficRuns"})
        EXPECT_TRUE(r.contains(key)) << key;
    // One second makes 60 frames, so a headless run advances by a sixtieth of a second per frame.
    // Had quit been ignored, the limit of 5 seconds would have given 300.
    EXPECT_EQ(r["frames"], 60) << "the script's quit ended the run at one second";
    EXPECT_EQ(r["scenes"][0]["index"], 0);
    ASSERT_EQ(r["script"].size(), 3u);
    EXPECT_FALSE(r["script"][0]["found"]);
    EXPECT_NE(r["script"][0]["note"].get<std::string>().find("no operation"), std::string::npos);
    EXPECT_TRUE(r["script"][1]["found"]);
    EXPECT_TRUE(r["store"].is_array());
}

TEST(ReportTest, ATapTouchesTheButtonsCentreAndFailsWhereAnotherWidgetWouldTakeIt) {
    log::setEcho(false);
    testing::TempDir dir;
    // The privacy notice lies over the garage at a first start: its own button takes a tap,
    // the main row under it does not, though pressing by name would reach it.
    std::ofstream(dir / "run.txt") << "3.5 tap Garage\n3.6 tap PrivacyAccept\n3.7 tap Garage\n3.8 tap NextCar\n"
                                      "3.9 tap HighwayDayButton\n4 quit\n";
    Options o;
    o.headless = true;
    o.savePath = dir / "save.db";
    o.scriptPath = dir / "run.txt";
    o.reportPath = (dir / "report.json").string();
    o.seconds = 5;
    // Two of the taps below are expected to fail, and the status must be 0 all the same.
    ASSERT_EQ(runGame(o), 0);
    std::ifstream in(dir / "report.json");
    nlohmann::json r = nlohmann::json::parse(in);
    ASSERT_EQ(r["script"].size(), 6u);
    EXPECT_FALSE(r["script"][0]["found"]);
    // The note names the widget that would have taken the touch, which tells a covered button from
    // a missing one.
    EXPECT_NE(r["script"][0]["note"].get<std::string>().find("PrivacyPolicy"), std::string::npos) << r["script"][0];
    // Entry 1 accepts the notice and thereby uncovers the garage, so entry 2, the same tap that
    // failed as entry 0, now succeeds.
    for (int i : {1, 2, 3}) EXPECT_TRUE(r["script"][i]["found"]) << r["script"][i];
    EXPECT_FALSE(r["script"][4]["found"]) << "the scene page is not open";
    EXPECT_NE(r["script"][4]["note"].get<std::string>().find("hidden"), std::string::npos) << r["script"][4];
}

TEST(ReportTest, AnUnreadableScriptStopsTheRunBeforeItStarts) {
    log::setEcho(false);
    testing::TempDir dir;
    // The first line is valid, so this also shows that one bad line rejects the whole script
    // instead of playing it up to the error.
    std::ofstream(dir / "bad.txt") << "1 quit\n2 fly away\n";
    Options o;
    o.headless = true;
    o.savePath = dir / "save.db";
    o.scriptPath = dir / "bad.txt";
    o.frames = 10;
    EXPECT_EQ(runGame(o), 2);
    // The save file is created by a run that starts, so its absence proves the script was refused
    // before the store was opened.
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db")) << "nothing ran";
}

TEST(ReportTest, AHeadlessRunReachesOnlyTheServiceHostsItsSettingsName) {
    log::setEcho(false);
    testing::TempDir dir;
    // A port of this machine where nothing listens: the lookup is sent and refused.
    std::ofstream(dir / "settings.toml") << "[services]\ngeolocation_host = \"127.0.0.1:9\"\n"
                                            "[network]\nconnect_timeout_seconds = 2\ntimeout_seconds = 2.5\n";
    const std::string offline = "this run does not use the network";
    // Both passes use the same directory: the second opens the save left by the first and
    // overwrites its report. Only the second is given the settings file.
    for (const bool withHosts : {false, true}) {
        Options o;
        o.headless = true;
        o.scene = "MainMenu";
        o.savePath = dir / "save.db";
        if (withHosts) o.settingsPath = dir / "settings.toml";
        o.reportPath = (dir / "report.json").string();
        o.seconds = 1;
        ASSERT_EQ(runGame(o), 0);
        std::ifstream in(dir / "report.json");
        const nlohmann::json r = nlohmann::json::parse(in);
        // Entries are compared by position, and the order differs between the passes: the
        // geolocation lookup comes first when offline, but after the refused weather request when
        // its host is configured.
        const auto requests = r["webRequests"].get<std::vector<std::string>>();
        ASSERT_EQ(requests.size(), 2u) << r["webRequests"].dump();
        if (withHosts) {
            // The weather host is still the placeholder. The geolocation lookup went out; whether
            // its refusal came back before a one-second run ended depends on the machine.
            EXPECT_EQ(requests[0],
                      "GET https://weather.buslane.example/weather: not sent: the host is not one this run "
                      "may reach");
            // The configured value replaces host and port only; the https scheme and the /json
            // path stay as they were.
            EXPECT_TRUE(requests[1].starts_with("GET https://127.0.0.1:9/json: ")) << requests[1];
            EXPECT_EQ(requests[1].find("not sent"), std::string::npos) << requests[1];
        } else {
            EXPECT_EQ(requests[0], "GET https://geolocation.buslane.example/json: not sent: " + offline);
            EXPECT_EQ(requests[1], "GET https://weather.buslane.example/weather: not sent: " + offline);
        }
    }
}

}  // namespace
}  // namespace bl::app
