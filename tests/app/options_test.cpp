/*
 * Checks how command-line words become Options and what status a run then ends with. The
 * OptionsTest cases call parseOptions alone and look at the values, the exit code and the message,
 * so no game starts. The GameTest cases fill an Options by hand, pass it to runGame inside a
 * temporary folder, and judge the run by its status and by the save or report left there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/game.h"
#include "app/options.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

TEST(OptionsTest, GoodCommandLines) {
    ParsedOptions p = parseOptions(
        {"--headless", "--save", "/tmp/x.db", "--frames", "120", "--fps", "30", "--seed", "7", "--scene", "MainMenu"});
    // An empty exitCode means the run may go ahead; a set one, even 0, means parsing has already
    // settled how the program ends.
    ASSERT_FALSE(p.exitCode) << p.message;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.savePath->string(), "/tmp/x.db");
    EXPECT_EQ(frameLimit(p.options), 120);
    EXPECT_EQ(p.options.seed, 7u);
    EXPECT_EQ(p.options.scene, "MainMenu");

    ParsedOptions s = parseOptions({"--seconds", "2.5", "--fps", "60"});
    ASSERT_FALSE(s.exitCode) << s.message;
    // 2.5 seconds at 60 frames a second gives 150 frames. With neither --frames nor --seconds, as
    // in the next check, there is no limit at all.
    EXPECT_EQ(frameLimit(s.options), 150);
    EXPECT_FALSE(frameLimit(parseOptions(std::vector<std::string>{}).options));

    EXPECT_FALSE(s.options.quality) << "no level given: the player's own";
    EXPECT_EQ(parseOptions({"--quality", "LOW"}).options.quality, RenderQuality::Low);
    EXPECT_EQ(parseOptions({"--quality", "high"}).options.quality, RenderQuality::High);
}

TEST(OptionsTest, BadCommandLinesExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--frames", "x"}, "--frames"},
        {{"--frames", "0"}, "above 0"},
        {{"--fps", "0"}, "1 to 1000"},
        {{"--fps", "abc"}, "--fps"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seed", "-3"}, "--seed"},
        {{"--bogus"}, "--bogus"},
        {{"--frames", "3", "--seconds", "2"}, "excludes"},
        {{"--settings", "/no/such/file.toml"}, "does not exist"},
        {{"--save"}, "--save"},
        {{"--headless", "--frame-stats", "/tmp/frames.csv"}, "draws none"},
        {{"--quality", "ULTRA"}, "AUTO, HIGH or LOW"},
        {{"--store", "Currency"}, "KEY=VALUE"},
        {{"--store", "=5"}, "the key"},
        {{"--store", "a\nb=5"}, "the key"},
        {{"--store", "Currency=3000000000"}, "32-bit"},
    };
    // `says` is only a fragment the message must contain, so the wording around it can change
    // freely.
    for (const Case& c : cases) {
        ParsedOptions p = parseOptions(c.args);
        SCOPED_TRACE(c.args.front());
        // Must be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(p.exitCode);
        EXPECT_EQ(*p.exitCode, 2);
        EXPECT_NE(p.message.find(c.says), std::string::npos) << p.message;
    }
    // Help also fills exitCode, but with 0, and its text travels in the same message field as the
    // errors.
    ParsedOptions help = parseOptions({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("--headless"), std::string::npos);
}

TEST(OptionsTest, StoreSeedsKeepTheirKindAndOrder) {
    ParsedOptions p = parseOptions({"--store", "Currency=5000", "--store", "Volume=0.5", "--store", "Name=Bus 7",
                                    "--store", "Code=\"1500\"", "--store", "Empty=", "--store", "Currency=-3"});
    ASSERT_FALSE(p.exitCode) << p.message;
    const std::vector<SaveEntry>& s = p.options.storeSeeds;
    // Six entries from six options: the repeated Currency is not merged, so 5000 stays at index 0
    // and -3 at index 5.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].key, "Currency");
    // std::get throws if the variant holds another type, so these lines check the kind each value
    // was given as well as the value.
    EXPECT_EQ(std::get<std::int32_t>(s[0].value), 5000);
    EXPECT_EQ(std::get<float>(s[1].value), 0.5f);
    EXPECT_EQ(std::get<std::string>(s[2].value), "Bus 7");
    EXPECT_EQ(std::get<std::string>(s[3].value), "1500") << "quotes keep a number as text";
    EXPECT_EQ(std::get<std::string>(s[4].value), "");
    EXPECT_EQ(std::get<std::int32_t>(s[5].value), -3) << "given last, so it is written last";
}

TEST(GameTest, StoreSeedsAreInTheSaveBeforeTheFirstFrame) {
    log::setEcho(false);
    testing::TempDir dir;
    Options o;
    o.headless = true;
    o.savePath = dir / "save.db";
    o.frames = 1;
    o.storeSeeds = parseOptions({"--store", "Currency=4321", "--store", "Name=Seeded"}).options.storeSeeds;
    ASSERT_EQ(runGame(o), 0);
    auto store = SaveStore::openCopy(*o.savePath, "checking");
    EXPECT_EQ(store->getInt("Currency"), 4321);
    EXPECT_EQ(store->getString("Name"), "Seeded");
}

TEST(GameTest, HeadlessRunOpensTheStoreAndEndsCleanly) {
    log::setEcho(false);
    testing::TempDir dir;
    Options o;
    o.headless = true;
    // Neither folder exists beforehand, so the run has to create both for the save to appear.
    o.savePath = dir / "deep/folder/save.db";
    o.frames = 30;
    EXPECT_EQ(runGame(o), 0);
    EXPECT_TRUE(std::filesystem::exists(*o.savePath));
    // The run must not leave its store registered as the active one once it has returned.
    EXPECT_EQ(SaveStore::active(), nullptr);

    o.scene = "NoSuchScene";
    EXPECT_EQ(runGame(o), 2);
    // A number is taken as a place in the build list, and one past its end is refused just like an
    // unknown name.
    o.scene = "99";
    EXPECT_EQ(runGame(o), 2);
}

/// Unsets an environment variable for the life of the guard.
class Unset {
public:
    explicit Unset(const char* name) : name_(name) {
        // The value is copied before unsetenv, since the pointer from getenv may not stay valid
        // after the environment changes.
        if (const char* v = std::getenv(name)) old_ = v;
        unsetenv(name);
    }
    ~Unset() {
        // A variable that was never set stays unset, while one set to an empty text comes back as
        // empty.
        if (old_) setenv(name_, old_->c_str(), 1);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(GameTest, WithoutADisplayTheGamePlaysOnHeadlessOnTheHighway) {
    log::setEcho(false);
    // The guards live to the end of the test, so the variables are still missing while runGame
    // looks for a display.
    Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    testing::TempDir dir;
    Options o;
    o.savePath = dir / "save.db";
    o.frames = 30;
    o.reportPath = (dir / "report.json").string();
    ASSERT_EQ(runGame(o), 0);
    std::ifstream in(dir / "report.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"name\": \"HighwayDay\""), std::string::npos) << text.str().substr(0, 400);
}

TEST(GameTest, MalformedSettingsFileStopsWithStatusTwo) {
    log::setEcho(false);
    testing::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // runGame reads it. A key with no value is not valid TOML.
    std::ofstream(dir / "bad.toml") << "[pages]\nstore = \n";
    Options o;
    o.headless = true;
    o.savePath = dir / "save.db";
    o.settingsPath = dir / "bad.toml";
    o.frames = 1;
    EXPECT_EQ(runGame(o), 2);
}

}  // namespace
}  // namespace bl::app
