/*
 * Numbers the banner places, turns requests into text and board state, and passes the game's calls
 * on to the installed service. Each ads function looks the service up again through the current
 * engine, so installing or removing one takes effect at the next call. The named requests of
 * AdService all end in the virtual handle, where AdBoard updates its flags.
 */
#include "platform/ads/ad_service.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace bl {

// Two indices per corner, standard then large: large bottom left is 2 * 2 + 1 = 5. Smart ignores
// its corner, so all smart slots compare equal.
int BannerSlot::index() const {
    if (size == BannerSize::Smart) return 8;
    return static_cast<int>(corner) * 2 + (size == BannerSize::Large ? 1 : 0);
}

// Reverses index(): 5 is odd, so large, and 5 / 2 = 2 is bottom left. Any value outside 0 to 7,
// negative ones included, gives the smart banner.
BannerSlot BannerSlot::fromIndex(int index) {
    if (index < 0 || index >= 8) return smart();
    return {index % 2 ? BannerSize::Large : BannerSize::Standard, static_cast<BannerCorner>(index / 2)};
}

std::string AdRequest::describe() const {
    if (kind == AdRequestKind::ShowInterstitial) return "show interstitial";
    std::string verb = kind == AdRequestKind::ShowBanner ? "show " : "hide ";
    if (slot.size == BannerSize::Smart) return verb + "smart banner";
    // Indexed by BannerCorner, so the texts must keep the enum's order.
    static constexpr const char* corners[] = {"top left", "top right", "bottom left", "bottom right"};
    return verb + (slot.size == BannerSize::Large ? "large banner, " : "banner, ") +
           corners[static_cast<int>(slot.corner)];
}

void AdService::hideBannersExceptTopLeft() {
    // The order the run scene has always hidden them in.
    static constexpr BannerSlot order[] = {
        {BannerSize::Standard, BannerCorner::BottomLeft},  {BannerSize::Large, BannerCorner::BottomLeft},
        {BannerSize::Standard, BannerCorner::BottomRight}, {BannerSize::Large, BannerCorner::BottomRight},
        {BannerSize::Large, BannerCorner::TopLeft},        {BannerSize::Standard, BannerCorner::TopRight},
        {BannerSize::Large, BannerCorner::TopRight},       {BannerSize::Smart, BannerCorner::TopLeft},
    };
    for (const BannerSlot& slot : order) handle({AdRequestKind::HideBanner, slot});
}

// Showing or hiding a banner twice changes nothing more, but each interstitial request counts,
// even while one is showing. The interstitial flag stays set until closeInterstitial.
void AdBoard::handle(const AdRequest& request) {
    switch (request.kind) {
        case AdRequestKind::ShowInterstitial:
            interstitial_ = true;
            ++interstitials_;
            break;
        case AdRequestKind::ShowBanner: shown_[static_cast<std::size_t>(request.slot.index())] = true; break;
        case AdRequestKind::HideBanner: shown_[static_cast<std::size_t>(request.slot.index())] = false; break;
    }
}

bool AdBoard::anyBannerShown() const {
    return std::any_of(shown_.begin(), shown_.end(), [](bool b) { return b; });
}

namespace ads {

// Null without an engine, without an Adverts host in it, or with a host that holds no service.
AdService* service() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    Adverts* host = e->findService<Adverts>();
    return host ? host->service() : nullptr;
}

bool present() { return service() != nullptr; }

void request(const AdRequest& r) {
    if (AdService* s = service()) s->handle(r);
}

// The name serves both as the free function and as the AdService method it calls, so each name
// listed below must exist there without parameters.
#define BL_AD_FORWARD(fn)                      \
    void fn() {                                \
        if (AdService* s = service()) s->fn(); \
    }
BL_AD_FORWARD(showInterstitial)
BL_AD_FORWARD(showBannerTopLeft)
BL_AD_FORWARD(showLargeBannerTopRight)
BL_AD_FORWARD(showLargeBannerBottomLeft)
BL_AD_FORWARD(showSmartBanner)
BL_AD_FORWARD(hideBannerTopLeft)
BL_AD_FORWARD(hideLargeBannerTopRight)
BL_AD_FORWARD(hideLargeBannerBottomLeft)
BL_AD_FORWARD(hideBannersExceptTopLeft)
#undef BL_AD_FORWARD

}  // namespace ads
}  // namespace bl
