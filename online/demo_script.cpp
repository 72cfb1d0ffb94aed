/*
 * Hands each button press straight to the advert service and keeps no state of its own. Banners
 * are told apart by their corner, so each hide call must name the same corner as its show call.
 */
#include "online/demo_script.h"

#include "platform/ads/ad_service.h"
#include "platform/engine/operations.h"

namespace bl {

DemoScript::~DemoScript() = default;

void DemoScript::ShowInterstitial() { ads::showInterstitial(); }
void DemoScript::ShowBanner() { ads::showBannerTopLeft(); }
void DemoScript::ShowBannerLarge() { ads::showLargeBannerTopRight(); }
void DemoScript::HideBanner() { ads::hideBannerTopLeft(); }
void DemoScript::HideBannerLarge() { ads::hideLargeBannerTopRight(); }

BL_OPERATION(DemoScript, ShowInterstitial);
BL_OPERATION(DemoScript, ShowBanner);
BL_OPERATION(DemoScript, ShowBannerLarge);
BL_OPERATION(DemoScript, HideBanner);
BL_OPERATION(DemoScript, HideBannerLarge);

}  // namespace bl
