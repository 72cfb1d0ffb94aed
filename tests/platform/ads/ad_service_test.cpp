/*
 * Follows advert requests from the free functions in ads to the service installed in the engine.
 * Without an engine or a service a request is dropped; with one it is passed on in call order. The
 * recording service keeps each request as text along with what is currently shown, and the desktop
 * service writes requests to the log. The last two tests call a service directly and need no
 * engine.
 */
#include <gtest/gtest.h>

#include "platform/ads/ad_service.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/log.h"

namespace bl {
namespace {

TEST(AdServiceTest, RequestsWithoutAServiceDoNothing) {
    log::setEcho(false);
    // No engine at all, then an engine without the service installed.
    EXPECT_FALSE(ads::present());
    // With no engine there is nowhere to send this, and it must return without failing.
    ads::showInterstitial();
    Engine engine;
    EXPECT_FALSE(ads::present());
    ads::showLargeBannerBottomLeft();
    ads::hideBannersExceptTopLeft();
    // The requests above must not have created a service as a side effect.
    EXPECT_EQ(engine.findService<Adverts>(), nullptr);

    // Installed later, it sees only what came after.
    auto& rec = Adverts::install<RecordingAdService>(engine);
    EXPECT_TRUE(ads::present());
    ads::showInterstitial();
    // One entry shows that the earlier requests were dropped, not queued for a later service.
    EXPECT_EQ(rec.described(), std::vector<std::string>{"show interstitial"});
    engine.service<Adverts>().uninstall();
    EXPECT_FALSE(ads::present());
    // After uninstalling, requests are dropped again although the engine still exists.
    ads::showInterstitial();
}

TEST(AdServiceTest, RecordingServiceKeepsTheOrderOfRequests) {
    log::setEcho(false);
    Engine engine;
    auto& rec = Adverts::install<RecordingAdService>(engine);
    // Hiding a banner that was never shown is recorded like any other request.
    ads::hideLargeBannerBottomLeft();
    ads::hideBannerTopLeft();
    ads::showSmartBanner();
    ads::showInterstitial();
    ads::showLargeBannerBottomLeft();
    ads::showBannerTopLeft();
    ads::showLargeBannerTopRight();
    ads::hideLargeBannerTopRight();
    const std::vector<std::string> expected = {
        "hide large banner, bottom left",
        "hide banner, top left",
        "show smart banner",
        "show interstitial",
        "show large banner, bottom left",
        "show banner, top left",
        "show large banner, top right",
        "hide large banner, top right",
    };
    EXPECT_EQ(rec.described(), expected);
    // The last request for a slot decides its state: this one was hidden and then shown, the large
    // top-right one shown and then hidden.
    EXPECT_TRUE(rec.bannerShown({BannerSize::Large, BannerCorner::BottomLeft}));
    EXPECT_TRUE(rec.bannerShown(BannerSlot::smart()));
    EXPECT_FALSE(rec.bannerShown({BannerSize::Large, BannerCorner::TopRight}));
    EXPECT_TRUE(rec.interstitialShowing());
}

TEST(AdServiceTest, HidingEveryOtherBannerKeepsOnlyTheTopLeftOne) {
    RecordingAdService rec;
    for (int i = 0; i < kBannerSlotCount; ++i)
        rec.showBanner(BannerSlot::fromIndex(i).size, BannerSlot::fromIndex(i).corner);
    // Forgets the requests made by the loop but not which banners are up, as the final check of
    // the top-left one relies on.
    rec.clear();
    rec.hideBannersExceptTopLeft();
    // Every slot but the standard top-left one is hidden, in slot order. The large banner in that
    // same corner goes too.
    const std::vector<std::string> expected = {
        "hide banner, bottom left",     "hide large banner, bottom left",
        "hide banner, bottom right",    "hide large banner, bottom right",
        "hide large banner, top left",  "hide banner, top right",
        "hide large banner, top right", "hide smart banner",
    };
    EXPECT_EQ(rec.described(), expected);
    for (int i = 0; i < kBannerSlotCount; ++i) {
        BannerSlot slot = BannerSlot::fromIndex(i);
        const BannerSlot topLeft{BannerSize::Standard, BannerCorner::TopLeft};
        // The comparison covers size and corner together, so exactly one slot may still be shown.
        EXPECT_EQ(rec.bannerShown(slot), slot == topLeft) << i;
    }
}

TEST(AdServiceTest, DesktopServiceLogsAndHidingAnAbsentBannerChangesNothing) {
    LogCapture logs;
    log::setEcho(false);
    DesktopAdService desktop;
    // Nothing is up, so the state stays as it was, but the request is still logged.
    desktop.hideBannerTopLeft();
    EXPECT_FALSE(desktop.anyBannerShown());
    desktop.showInterstitial();
    EXPECT_TRUE(desktop.interstitialShowing());
    desktop.closeInterstitial();
    EXPECT_FALSE(desktop.interstitialShowing());
    // The count is of interstitials shown so far, so closing one does not lower it.
    EXPECT_EQ(desktop.interstitialCount(), 1);
    EXPECT_TRUE(logs.contains("Advert: hide banner, top left"));
    EXPECT_TRUE(logs.contains("Advert: show interstitial"));
}

}  // namespace
}  // namespace bl
