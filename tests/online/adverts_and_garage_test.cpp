/*
 * Checks the online features with no network in use: the advert and rating buttons in a small
 * scene of their own, then the place and weather lines in the garage. Buttons are called by the
 * name of their operation, and a recording advert service tells what each one asked for. Lookups
 * are recorded as not sent, so the garage lines reach their failure text within two frames and the
 * requests can still be checked word for word.
 */
#include <gtest/gtest.h>

#include "core/settings.h"
#include "online/demo_script.h"
#include "online/locating.h"
#include "online/rating.h"
#include "online/skytem.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/application.h"
#include "platform/engine/operations.h"
#include "platform/net/http.h"
#include "tests/garage/garage_test_support.h"
#include "tests/support/text_fit.h"

namespace bl {
namespace {

class OnlineButtonsTest : public ::testing::Test {
protected:
    OnlineButtonsTest() {
        log::setEcho(false);
        engine.setBuildList({{"Buttons", [](Scene& scene) {
                                  // Both components sit on one object, which lets call() find
                                  // either of them from there.
                                  GameObject& o = scene.createObject("Panel");
                                  o.addComponent<DemoScript>();
                                  o.addComponent<Rating>();
                              }}});
        engine.startScene(0);
    }
    /// Calls "Class.operation" on the scene's component, as a button does.
    void call(const std::string& op) {
        const Operation* found = Operations::find(op);
        // An ASSERT ends call() but not the test that called it, so later calls still run.
        ASSERT_NE(found, nullptr) << op;
        Component* target = nullptr;
        // Starts from the object that holds DemoScript and compares class names, so "Rating.Rate"
        // finds its target as well. With no match the target stays null and the next check reports
        // it.
        for (const auto& c : engine.activeScene().findObjectOfType<DemoScript>()->gameObject().components())
            if (c->className() == found->className) target = c.get();
        ASSERT_NE(target, nullptr) << op;
        EXPECT_TRUE(Operations::invoke(*found, *target, {}));
    }
    Engine engine;
};

TEST_F(OnlineButtonsTest, EachDemoButtonMakesExactlyItsOneRequest) {
    // Without an advert service they do nothing at all.
    for (const char* op : {"DemoScript.ShowInterstitial", "DemoScript.ShowBanner", "DemoScript.HideBanner"}) call(op);

    // Installed only now, after the calls above have run with no service present.
    auto& ads = Adverts::install<RecordingAdService>(engine);
    const std::pair<const char*, const char*> cases[] = {
        {"DemoScript.ShowInterstitial", "show interstitial"},
        {"DemoScript.ShowBanner", "show banner, top left"},
        {"DemoScript.ShowBannerLarge", "show large banner, top right"},
        {"DemoScript.HideBanner", "hide banner, top left"},
        {"DemoScript.HideBannerLarge", "hide large banner, top right"},
    };
    for (const auto& [op, request] : cases) {
        // Cleared in each round so that the record holds this button's request alone; comparing
        // the whole list also catches an extra one.
        ads.clear();
        call(op);
        EXPECT_EQ(ads.described(), std::vector<std::string>{request}) << op;
    }
    // Hiding a banner that is not shown changes nothing on screen.
    ads.clear();
    call("DemoScript.HideBanner");
    // Asks about all banners, so hiding one that is already gone must not bring up another.
    EXPECT_FALSE(ads.anyBannerShown());
}

TEST_F(OnlineButtonsTest, RatingButtonsDoNothing) {
    // Present so that an advert request, if a rating button made one, would be recorded.
    auto& ads = Adverts::install<RecordingAdService>(engine);
    // This record belongs to the program, not to the engine, so links opened by earlier tests
    // would otherwise count here.
    Application::clearRecord();
    call("Rating.Rate");
    call("Rating.MoreGames");
    EXPECT_TRUE(ads.described().empty());
    EXPECT_TRUE(Application::openedUrls().empty());
    EXPECT_EQ(engine.service<Network>().described().size(), 0u);
}

// Adds nothing to the garage fixture; it only gives these tests a suite name of their own.
class GarageReadoutsTest : public testing::GarageTest {};

TEST_F(GarageReadoutsTest, TheGarageLooksUpOnceAndStaysOffTheNetworkInTests) {
    openGarage();
    auto* where = scene().findObjectOfType<Locating>();
    auto* weather = scene().findObjectOfType<Skytem>();
    ASSERT_NE(where, nullptr);
    ASSERT_NE(weather, nullptr);
    // Read before a frame has run: the lookup has started but has not yet reported.
    EXPECT_EQ(where->textState->text, "Locating...");
    frames(2);
    EXPECT_EQ(where->textState->text, "No Internet");
    // A failed lookup leaves a single space, not an empty text and not an error message.
    EXPECT_EQ(weather->tem->text, " ");
    EXPECT_TRUE(where->textState->isVisible());
    const auto requests = engine.service<Network>().described();
    // Exactly two, the place first and the weather second; a lookup repeated in the second frame
    // would make more.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0],
              "GET " + currentSettings().geolocationUrl() + ": not sent: this run does not use the network");
    EXPECT_EQ(requests[1], "GET " + currentSettings().weatherUrl() + ": not sent: this run does not use the network");
}

TEST_F(GarageReadoutsTest, TheBoardShowsWithTheMainScreenAndTheLookupsRunOnBehindAPage) {
    // Counts as accepted, so no notice covers the main screen and the board can show at once.
    store->setInt(keys::privacy, 1);
    openGarage();
    auto* where = scene().findObjectOfType<Locating>();
    ASSERT_NE(where, nullptr);
    EXPECT_TRUE(shown("StatusBoard"));
    // A page opens before the lookup has failed: the board and its lines go, the lookup goes on.
    tap("Garage");
    // The failure arrives in these frames, while the board is hidden, so the text below proves
    // that hiding does not stop the lookup.
    frames(2);
    EXPECT_FALSE(shown("StatusBoard"));
    EXPECT_FALSE(where->textState->isVisible());
    EXPECT_EQ(where->textState->text, "No Internet");
    tap("CarBack");
    frames(2);
    EXPECT_TRUE(shown("StatusBoard"));
    EXPECT_TRUE(scene().findObjectOfType<Locating>()->textState->isVisible());
}

TEST_F(GarageReadoutsTest, ALongPlaceNameShrinksToFitTheBoardAndAShortOneKeepsItsSize) {
    openGarage();
    auto* where = scene().findObjectOfType<Locating>();
    ASSERT_NE(where, nullptr);
    // Taken before any name is set: these are the sizes that short names must come back to.
    const float country = where->textCountry->characterSize;
    const float city = where->textCity->characterSize;
    // As drawn: the font's own widths, a font pixel being characterSize / 10 metres.
    auto metres = [](const Text3D& t) {
        // If a name measures 400 font pixels at a characterSize of 0.1, it is 4 metres wide. To
        // fit 3.4 metres it has to shrink to 0.085 or less.
        return testing::gameFont().measure(t.text, static_cast<float>(t.fontSize)) * t.characterSize / 10.f;
    };
    // From the board's left edge to where the temperature begins.
    constexpr float kRoom = 3.4f;
    for (const char* name : {"Bosnia and Herzegovina", "Saint Vincent and the Grenadines",
                             "Democratic Republic of "
                             "the Congo"}) {
        SCOPED_TRACE(name);
        where->textCountry->text = name;
        where->textCity->text = "Llanfairpwllgwyngyll";
        // The fitting happens as a frame runs, so the size is still the old one right after the
        // text changes.
        frames(1);
        EXPECT_LE(metres(*where->textCountry), kRoom);
        EXPECT_LE(metres(*where->textCity), kRoom);
    }
    where->textCountry->text = "Chad";
    where->textCity->text = "Oslo";
    frames(1);
    // The size must return exactly after three long names, so each fit has to start from the full
    // size; starting from the last shrunken one would leave the text small for good.
    EXPECT_FLOAT_EQ(where->textCountry->characterSize, country);
    EXPECT_FLOAT_EQ(where->textCity->characterSize, city);
}

}  // namespace
}  // namespace bl
