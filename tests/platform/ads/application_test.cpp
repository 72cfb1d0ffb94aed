/*
 * Checks which addresses the application agrees to open and that quitting reaches the engine.
 * Opened addresses and quit requests are kept in a static record shared by all tests, so the
 * fixture clears it before each one. It also stops a test at once if launching is switched on.
 */
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bl {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        ASSERT_FALSE(Application::launching()) << "tests must never start a browser";
        Application::clearRecord();
    }
};

TEST_F(ApplicationTest, OnlyHttpHttpsAndStoreAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.buslane", true},
        {"http://example.com/privacy", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", true},
        {"market://", false},
        {"intent://details#Intent;end", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"", false},
        {"example.com", false},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so a refusal logged for an earlier address cannot count for
        // this one.
        LogCapture logs;
        EXPECT_EQ(Application::openUrl(c.url), c.opens) << c.url;
        EXPECT_EQ(logs.contains("Refused", LogLevel::Error), !c.opens) << c.url;
    }
    const std::vector<std::string> opened = {"https://play.google.com/store/apps/details?id=com.buslane",
                                             "http://example.com/privacy", "HTTPS://EXAMPLE.COM",
                                             "market://details?id=x"};
    // Refused addresses leave no entry, and accepted ones stay in call order exactly as written,
    // capitals included.
    EXPECT_EQ(Application::openedUrls(), opened);
}

TEST_F(ApplicationTest, QuitEndsTheEnginesLoopAndIsRecorded) {
    Engine engine;
    // The call takes no engine, so one must already exist to receive the request.
    Application::quit();
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(Application::quitRequests(), 1);
}

}  // namespace
}  // namespace bl
