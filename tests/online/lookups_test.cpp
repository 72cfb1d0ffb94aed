/*
 * Runs the location and temperature look-ups end to end: a local HTTPS server gives prepared
 * replies, the network service fetches them, and the texts in the scene are compared. A test sets
 * the replies, calls install() to add the service, open() to start the scene and the requests, and
 * settle() to wait for the outcome. The culture test skips all that and calls the weather reader
 * directly. Hosts and culture are set globally, so the fixture puts them back when it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/settings.h"
#include "online/locating.h"
#include "online/lookup_replies.h"
#include "online/skytem.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/net/http.h"
#include "platform/ui/ui_authoring.h"
#include "scenes/build_list.h"
#include "tests/support/https/local_https_server.h"

namespace bl {
namespace {

using testing::LocalHttpsServer;
using Answer = LocalHttpsServer::Answer;
using Mode = LocalHttpsServer::Mode;

/// The two read-outs in a scene of their own, against the local server.
class LookupsTest : public ::testing::Test {
protected:
    // Both look-ups are pointed at the same server, which tells them apart by path, /json or
    // /weather. The scene is described by a function, so each start builds new read-outs with
    // empty texts and nothing carries over between the cases of a loop.
    LookupsTest() {
        log::setEcho(false);
        BuildSettings s = BuildSettings::defaults();
        s.geolocationHost = server.host();
        s.weatherHost = server.host();
        setCurrentSettings(s);
        engine.setBuildList({{"Lookups", [](Scene& scene) {
                                  GameObject& o = scene.createObject("Readouts");
                                  auto* where = o.addComponent<Locating>();
                                  where->textState = &ui::text3d(o, "State", {}, "");
                                  where->textContinent = &ui::text3d(o, "Continent", {}, "");
                                  where->textCountry = &ui::text3d(o, "Country", {}, "");
                                  where->textCity = &ui::text3d(o, "City", {}, "");
                                  auto* weather = o.addComponent<Skytem>();
                                  weather->tem = &ui::text3d(o, "Tem", {}, "");
                                  weather->sign = &ui::text3d(o, "Sign", {}, "");
                              }}});
    }
    // Without this, later tests would inherit the local server's address and perhaps a decimal
    // comma.
    ~LookupsTest() override {
        setCurrentSettings(BuildSettings::defaults());
        setCurrentCulture(Culture{});
    }

    /// Short time-outs only where a test waits for one.
    void install(double timeout = 10.0) {
        // One limit serves both for connecting and for the whole request. The body cap of 4096
        // bytes is what the 10000-byte reply further down runs into, and the CA file lets the
        // client accept the local server's certificate.
        HttpSettings s;
        s.connectTimeoutSeconds = timeout;
        s.timeoutSeconds = timeout;
        s.maxBodyBytes = 4096;
        s.caFile = server.caFile();
        engine.addService<Network>(s, NetworkPolicy::everywhere());
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void open() {
        ASSERT_TRUE(engine.startScene(0));
        engine.runFrame(1.0 / 60.0);  // the first frame starts both lookups
    }
    /// Waits until both lookups have been answered (or have failed), then runs the frames in
    /// which their routines resume.
    void settle() {
        engine.service<Network>().drain();
        engine.runFrames(2, 1.0 / 60.0);
    }
    // Found anew on each call, because every open() replaces the scene and a kept reference would
    // point into the old one.
    Locating& where() { return *engine.activeScene().findObjectOfType<Locating>(); }
    Skytem& weather() { return *engine.activeScene().findObjectOfType<Skytem>(); }
    std::string state() { return where().textState->text; }
    // The bars keep empty fields visible: "||" means that all three are blank.
    std::string location() {
        return where().textContinent->text + "|" + where().textCountry->text + "|" + where().textCity->text;
    }
    std::string temperature() { return weather().tem->text + "|" + weather().sign->text; }

    // Declared before the engine, hence destroyed after it: the server is still there while the
    // engine shuts down.
    LocalHttpsServer server;
    Engine engine;
};

TEST_F(LookupsTest, AnAnswerShowsTheLocationAndTheTemperature) {
    server.reply("/json", 200,
                 R"({"status":"success","continent":"Europe","country":"Germany","city":"Berlin",
                                   "lat":52.52,"lon":13.4,"countryCode":"DE"})");
    // The two temperatures differ so that their uses can be told apart: temp_c is shown, cut from
    // 21.8 to 21, while main.temp goes to the log.
    server.reply("/weather", 200, R"({"main":{"temp":294.95},"temp_c":21.8})");
    install();
    LogCapture log;
    open();
    EXPECT_EQ(state(), "Locating...");
    settle();
    EXPECT_EQ(state(), "");
    EXPECT_EQ(location(), "Europe|Germany|Berlin");
    EXPECT_EQ(where().cityname, "Berlin");
    EXPECT_EQ(temperature(), "21|\u00B0");
    EXPECT_TRUE(log.contains("The generated item is: \nName: 294.95"));
    EXPECT_EQ(Locating::Instance(), &where());
}

// Any answer clears the state text, even one that cannot be parsed. Location fields take a number
// as text (42) and leave null or missing ones blank. A temperature that is missing or unreadable
// shows as 0, -0.4 shows as 0 without a sign, and 1e300 stops at the largest 32-bit int.
TEST_F(LookupsTest, RepliesAreShownForWhatTheyHold) {
    const struct {
        int status;
        const char* geolocation;
        const char* location;
        const char* weather;
        const char* temperature;
    } cases[] = {
        {200, R"({"country":"Iceland","city":"Reykjavik"})", "|Iceland|Reykjavik", R"({"temp_c":-3.7})", "-3|\u00B0"},
        {200, R"({"continent":"Asia","country":42,"city":null})", "Asia|42|", R"({"temp_c":"17.2"})", "17|\u00B0"},
        {200, "<html>Bad Gateway</html>", "||", R"({"main":{"temp":1}})", "0|\u00B0"},
        {200, "[1,2,3]", "||", "not json at all", "0|\u00B0"},
        // An error status is an answer: its body counts like any other.
        {429, R"({"status":"fail","message":"quota","country":"Nowhere"})", "|Nowhere|", R"({"temp_c":4.2})",
         "4|\u00B0"},
        {503, R"({"status":"fail"})", "||", R"({"temp_c":"hot"})", "0|\u00B0"},
        {200, R"({"temp_c":-0.4})", "||", R"({"temp_c":-0.4})", "0|\u00B0"},
        {200, "{}", "||", R"({"temp_c":1e300})", "2147483647|\u00B0"},
    };
    install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geolocation);
        server.reply("/json", c.status, c.geolocation);
        server.reply("/weather", c.status, c.weather);
        open();
        settle();
        EXPECT_EQ(state(), "");
        EXPECT_EQ(location(), c.location);
        EXPECT_EQ(temperature(), c.temperature);
    }
}

TEST_F(LookupsTest, AWeatherTextIsReadTheMachineWayInADecimalCommaCulture) {
    // The decimal mark comes first, then the group mark. A reader that took the comma in "-3,7"
    // for a group mark would show -37.
    setCurrentCulture(Culture{",", "."});
    const std::pair<const char*, const char*> cases[] = {
        {R"({"temp_c":21.8})", "21"},
        {R"({"temp_c":"17.2"})", "17"},  // not 172
        {R"({"temp_c":"-3,7"})", "-3"},  // the culture's own form still reads
    };
    for (const auto& [reply, shown] : cases) EXPECT_EQ(wholeDegrees(readWeather(reply).temperature), shown) << reply;
}

TEST_F(LookupsTest, NetworkFailuresShowNoInternetAndABlankTemperature) {
    const std::string refusedHost = "127.0.0.1:" + std::to_string(LocalHttpsServer::closedPort());
    // A chunked body does not announce its length, so the cap has to act while the bytes arrive.
    server.answer("/json", Answer::with(Mode::Chunked, 200, std::string(10000, ' ')));  // over the cap
    // At 15 bytes this reply is far below the cap; it fails on the one-second limit instead.
    server.answer("/weather", Answer::with(Mode::Trickle, 200, R"({"temp_c":21.8})"));
    const struct {
        const char* what;
        std::string geolocationHost;
        std::string weatherHost;
    } cases[] = {
        {"refused", refusedHost, refusedHost},
        {"over the cap, then a trickle", server.host(), server.host()},
    };
    install(1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildSettings s = currentSettings();
        s.geolocationHost = c.geolocationHost;
        s.weatherHost = c.weatherHost;
        setCurrentSettings(s);
        open();
        EXPECT_EQ(state(), "Locating...");
        settle();
        EXPECT_EQ(state(), "No Internet");
        EXPECT_EQ(location(), "||");
        // A failed request shows a single space and no degree sign, unlike the 0 with its sign
        // that an unreadable answer gives.
        EXPECT_EQ(temperature(), " |");
    }
}

TEST_F(LookupsTest, ASilentServerKeepsLocatingWhileTheGameRunsThenGivesUp) {
    server.answer("/json", Answer::with(Mode::NeverAnswer));
    server.answer("/weather", Answer::with(Mode::NeverAnswer));
    install(1.0);
    // Taken before the requests start, so the measured time covers the whole one-second limit; the
    // check below allows 100 ms of slack.
    const auto opened = std::chrono::steady_clock::now();
    open();
    // The frames run on while the request waits: none of them blocks on it.
    engine.runFrames(20, 1.0 / 60.0);
    EXPECT_EQ(state(), "Locating...");
    EXPECT_EQ(weather().tem->text, "");
    settle();
    // The time-out ended it, not the end of the test.
    EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(900));
    EXPECT_EQ(state(), "No Internet");
    EXPECT_EQ(temperature(), " |");
}

TEST_F(LookupsTest, AReplyThatIsNotAJsonObjectIsLoggedOncePerLookup) {
    const struct {
        const char* geolocation;
        const char* weather;
        // Warnings expected from both look-ups together. An array is valid JSON but still no
        // object, so it counts.
        std::size_t lines;
    } cases[] = {
        {"<html>Bad Gateway</html>", "not json at all", 2},
        {"[1,2,3]", R"({"temp_c":3})", 1},
        {R"({"country":"Iceland"})", R"({"main":{"temp":1}})", 0},  // objects, members missing or not
    };
    install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geolocation);
        server.reply("/json", 200, c.geolocation);
        server.reply("/weather", 200, c.weather);
        // A new capture for each case, so that the counts do not add up.
        LogCapture log;
        open();
        settle();
        // Further frames would reveal a warning repeated on every update.
        engine.runFrames(30, 1.0 / 60.0);
        EXPECT_EQ(log.count(LogLevel::Warning), c.lines);
        if (c.lines == 2) {
            EXPECT_TRUE(log.contains("Locating: the reply (200, 24 bytes) is not a JSON object", LogLevel::Warning));
            EXPECT_TRUE(log.contains("Skytem: the reply (200, 15 bytes) is not a JSON object", LogLevel::Warning));
        }
    }
}

TEST_F(LookupsTest, ALongReplyIsCutToAReadOutsLengthBetweenCharacters) {
    std::string zurich;
    // Each round adds 8 bytes, as the u-umlaut takes two in UTF-8, so the city is 1200 bytes long.
    // With the 1000-byte continent the reply still fits under the 4096-byte cap and is cut only
    // for display.
    for (int i = 0; i < 150; ++i) zurich += "Z\u00fcrich ";
    server.reply(
        "/json", 200,
        R"({"continent":")" + std::string(1000, 'c') + R"(","country":"Land\u0007X","city":")" + zurich + R"("})");
    install();
    open();
    settle();
    EXPECT_EQ(where().textContinent->text, std::string(kMaxShownBytes, 'c'));
    EXPECT_EQ(where().textCountry->text, "LandX") << "no control bytes on screen";
    const std::string& city = where().textCity->text;
    EXPECT_LE(city.size(), kMaxShownBytes);
    EXPECT_TRUE(city.starts_with("Z\u00fcrich Z\u00fcrich"));
    // 0xc3 is the first of the umlaut's two bytes; a text ending in it would have lost the second.
    EXPECT_NE(static_cast<unsigned char>(city.back()), 0xc3u) << "a character is never cut in two";
    EXPECT_EQ(where().cityname, city);
}

TEST_F(LookupsTest, AnUntrustedServerIsNoInternet) {
    server.reply("/json", 200, R"({"continent":"Europe"})");
    // Set up by hand instead of through install(), to give the client a CA file that does not
    // match the server's certificate.
    HttpSettings s;
    s.caFile = server.otherCaFile();
    engine.addService<Network>(s, NetworkPolicy::everywhere());
    open();
    settle();
    EXPECT_EQ(state(), "No Internet");
    // The connection fails during the TLS handshake, so no request reaches the server and its
    // prepared reply is never sent.
    EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace
}  // namespace bl
