/*
 * Feeds settings text to parseSettings and files to loadSettings, and checks the settings, error
 * and log lines that come out. A load starts from the defaults and replaces what the file names;
 * an unknown name only logs a warning, while a bad value makes the load fail with a message that
 * gives its place. The last part holds the parser's view of a page address against what
 * Application::openUrl accepts.
 */
#include "core/settings.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

// Echo is a global switch, so the destructor turns it back on for the tests that follow. The
// member log does not get in the way of log::setEcho, because a name before :: is looked up only
// among namespaces and types.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { log::setEcho(false); }
    ~SettingsTest() override { log::setEcho(true); }
    LogCapture log;
};

TEST_F(SettingsTest, DefaultsAreHttpsPlaceholdersAndEnglish) {
    const BuildSettings s = BuildSettings::defaults();
    for (const std::string* url : {&s.storePageUrl, &s.developerPageUrl, &s.privacyPolicyUrl, &s.siblingGameUrl})
        EXPECT_TRUE(url->starts_with("https://")) << *url;
    // Settings hold a bare host; the scheme and path are added when the address is asked for.
    EXPECT_EQ(s.geolocationUrl(), "https://" + s.geolocationHost + "/json");
    EXPECT_EQ(s.weatherUrl(), "https://" + s.weatherHost + "/weather");
    EXPECT_EQ(s.culture, Culture{});

    const SettingsLoad empty = parseSettings("", "empty.toml");
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.settings.storePageUrl, s.storePageUrl);
}

TEST_F(SettingsTest, AFileOverridesWhatItNamesAndWarnsAboutWhatItDoesNotKnow) {
    testing::TempDir dir;
    const auto file = dir / "buslane.toml";
    std::ofstream(file) << R"(# release settings
[pages]
store = "market://details?id=com.example.buslane"
privacy_policy = "https://example.org/privacy"
stroe = "typo"

[services]
geolocation_host = "127.0.0.1:8443"

[culture]
decimal_separator = ","
group_separator = "."

[sound]
volume = 3
)";
    const SettingsLoad load = loadSettings(file);
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.settings.storePageUrl, "market://details?id=com.example.buslane");
    EXPECT_EQ(load.settings.privacyPolicyUrl, "https://example.org/privacy");
    EXPECT_EQ(load.settings.developerPageUrl, BuildSettings::defaults().developerPageUrl);
    // A host may carry a port, which stays in the finished address.
    EXPECT_EQ(load.settings.geolocationUrl(), "https://127.0.0.1:8443/json");
    EXPECT_EQ(load.settings.weatherHost, BuildSettings::defaults().weatherHost);
    EXPECT_EQ(load.settings.culture, (Culture{",", "."}));
    // Unknown names do not fail the load: a key is reported with its table in front, a whole
    // unknown table by its own name.
    EXPECT_TRUE(log.contains("'pages.stroe'", LogLevel::Warning));
    EXPECT_TRUE(log.contains("line 5", LogLevel::Warning));
    EXPECT_TRUE(log.contains("'sound'", LogLevel::Warning));
}

TEST_F(SettingsTest, BadFilesAreErrorsNamingFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"[pages]\nstore = \"https://a.example\"\ndeveloper = https://b\n", "settings.toml line 3"},
        {"[services]\n\nweather_host = 8080\n", "settings.toml line 3: services.weather_host must be a text"},
        {"[services]\nweather_host = \"https://w.example/weather\"\n", "line 2: services.weather_host must be a host"},
        {"[pages]\nprivacy_policy = \"no scheme here\"\n", "line 2: pages.privacy_policy must be an http, https"},
        {"[pages]\nstore = \"javascript:alert(1)\"\n", "line 2: pages.store must be an http, https or market address"},
        {"pages = 3\n", "line 1: pages must be a table"},
        {"[culture]\ndecimal_separator = \"\"\n", "line 2: culture.decimal_separator"},
        {"[culture]\ngroup_separator = \".\"\n", "must differ"},
        {"[network]\ntimeout_seconds = \"10\"\n", "line 2: network.timeout_seconds must be a number of seconds"},
        {"[network]\nconnect_timeout_seconds = 0\n", "line 2: network.connect_timeout_seconds must be more than 0"},
        {"[network]\nmax_reply_bytes = 1.5\n", "line 2: network.max_reply_bytes must be a whole number"},
        {"[network]\nmax_reply_bytes = -1\n", "line 2: network.max_reply_bytes must be from 1"},
        {"[network]\nmax_reply_bytes = 67108864\n", "must be from 1 to 1048576, got 67108864"},
        {"[network]\nca_file = \"\"\n", "line 2: network.ca_file must be a file name"},
    };
    for (const auto& [text, message] : cases) {
        const SettingsLoad load = parseSettings(text, "settings.toml");
        EXPECT_FALSE(load.ok()) << text;
        EXPECT_NE(load.error.find(message), std::string::npos) << load.error;
        EXPECT_EQ(load.settings.storePageUrl, BuildSettings::defaults().storePageUrl);
    }
}

TEST_F(SettingsTest, NetworkSettingsAndWhichServiceHostsTheFileGives) {
    const BuildSettings d = BuildSettings::defaults();
    EXPECT_EQ(d.connectTimeoutSeconds, 10.0);
    EXPECT_EQ(d.requestTimeoutSeconds, 10.0);
    EXPECT_EQ(d.maxReplyBytes, 64 << 10) << "room for the replies, which are a few hundred bytes";
    EXPECT_TRUE(d.caFile.empty());
    // These flags tell a host the file gave from a default one, which the host text alone cannot
    // show.
    EXPECT_FALSE(d.geolocationHostGiven || d.weatherHostGiven);

    const SettingsLoad load = parseSettings(R"([services]
weather_host = "127.0.0.1:8443"
[network]
connect_timeout_seconds = 2
timeout_seconds = 0.5
max_reply_bytes = 4096
ca_file = "/tmp/ca.pem"
)",
                                            "net.toml");
    ASSERT_TRUE(load.ok()) << load.error;
    // A whole number is accepted for seconds as well as a fraction, though the setting is a
    // double.
    EXPECT_EQ(load.settings.connectTimeoutSeconds, 2.0);
    EXPECT_EQ(load.settings.requestTimeoutSeconds, 0.5);
    EXPECT_EQ(load.settings.maxReplyBytes, 4096);
    EXPECT_EQ(load.settings.caFile, "/tmp/ca.pem");
    EXPECT_TRUE(load.settings.weatherHostGiven);
    EXPECT_FALSE(load.settings.geolocationHostGiven);
}

TEST_F(SettingsTest, APageTheSettingsTakeIsAPageTheOpenerOpens) {
    // The record of opened pages is shared by the whole process, so entries left by earlier tests
    // are cleared first.
    Application::clearRecord();
    for (const char* url : {"https://example.org/privacy", "http://example.org", "market://details?id=com.buslane",
                            "MARKET://details?id=x", "itms-apps://apps.apple.com/app/id1", "file:///etc/passwd",
                            "javascript:alert(1)", "market://", "mailto:someone@example.org", "https://a b"}) {
        SCOPED_TRACE(url);
        const SettingsLoad load = parseSettings(std::string("[pages]\nstore = \"") + url + "\"\n", "settings.toml");
        // Compares the two verdicts only, so both refusing everything would pass too. The list
        // below settles which addresses are accepted.
        EXPECT_EQ(load.ok(), Application::openUrl(url));
    }
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"https://example.org/privacy", "http://example.org",
                                        "market://details?id=com.buslane", "MARKET://details?id=x"}));
}

TEST_F(SettingsTest, AMissingFileIsAnError) {
    testing::TempDir dir;
    const SettingsLoad load = loadSettings(dir / "absent.toml");
    EXPECT_FALSE(load.ok());
    // The error has to name the file, so that a mistyped path can be recognised from the message.
    EXPECT_NE(load.error.find("absent.toml"), std::string::npos);
}

}  // namespace
}  // namespace bl
