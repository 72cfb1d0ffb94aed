#pragma once
// The advertising service the game requests adverts from. The game only asks (show an
// interstitial, show or hide a banner at a corner in a size); whether an advert really shows
// is the service's business, and the game never waits for an answer.
//
// The service is "present" when one is installed in the running engine. Every request of the
// game goes through the free functions below, which do nothing when none is, so a build
// without adverts (desktop by default, tests) needs no checks at the call sites.

#include <array>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace bl {

enum class BannerSize { Standard, Large, Smart };
enum class BannerCorner { TopLeft, TopRight, BottomLeft, BottomRight };

/// Where a banner goes. The smart banner spans the full width; its corner is not used.
struct BannerSlot {
    BannerSize size = BannerSize::Standard;
    BannerCorner corner = BannerCorner::TopLeft;

    static BannerSlot smart() { return {BannerSize::Smart, BannerCorner::TopLeft}; }
    /// 0 to 8: the eight corner banners, then the smart one.
    int index() const;
    static BannerSlot fromIndex(int index);
    friend bool operator==(const BannerSlot& a, const BannerSlot& b) { return a.index() == b.index(); }
};
inline constexpr int kBannerSlotCount = 9;

enum class AdRequestKind { ShowInterstitial, ShowBanner, HideBanner };

struct AdRequest {
    AdRequestKind kind = AdRequestKind::ShowInterstitial;
    BannerSlot slot;

    /// As the log and the tests write it: "show interstitial", "show large banner, bottom left",
    /// "hide banner, top left", "show smart banner".
    std::string describe() const;
    friend bool operator==(const AdRequest& a, const AdRequest& b) {
        return a.kind == b.kind && (a.kind == AdRequestKind::ShowInterstitial || a.slot == b.slot);
    }
};

class AdService {
public:
    virtual ~AdService() = default;

    void showInterstitial() { handle({AdRequestKind::ShowInterstitial, {}}); }
    void showBanner(BannerSize size, BannerCorner corner) { handle({AdRequestKind::ShowBanner, {size, corner}}); }
    void hideBanner(BannerSize size, BannerCorner corner) { handle({AdRequestKind::HideBanner, {size, corner}}); }
    void showSmartBanner() { handle({AdRequestKind::ShowBanner, BannerSlot::smart()}); }
    void hideSmartBanner() { handle({AdRequestKind::HideBanner, BannerSlot::smart()}); }

    // The requests the game's components make, by name.
    void showBannerTopLeft() { showBanner(BannerSize::Standard, BannerCorner::TopLeft); }
    void showLargeBannerTopRight() { showBanner(BannerSize::Large, BannerCorner::TopRight); }
    void showLargeBannerBottomLeft() { showBanner(BannerSize::Large, BannerCorner::BottomLeft); }
    void hideBannerTopLeft() { hideBanner(BannerSize::Standard, BannerCorner::TopLeft); }
    void hideLargeBannerTopRight() { hideBanner(BannerSize::Large, BannerCorner::TopRight); }
    void hideLargeBannerBottomLeft() { hideBanner(BannerSize::Large, BannerCorner::BottomLeft); }
    /// Hides every banner but the standard top-left one, one request per slot: standard and
    /// large bottom left, standard and large bottom right, large top left, standard and large
    /// top right, smart.
    void hideBannersExceptTopLeft();

    /// Every request, whichever call made it.
    virtual void handle(const AdRequest& request) = 0;
};

/// Shows and hides nothing but remembers what should be on screen; the base of the desktop
/// and recording services.
class AdBoard : public AdService {
public:
    void handle(const AdRequest& request) override;

    bool bannerShown(BannerSlot slot) const { return shown_[static_cast<std::size_t>(slot.index())]; }
    bool anyBannerShown() const;
    bool interstitialShowing() const { return interstitial_; }
    /// Whether the shown interstitial covers the game: only where something draws it (a
    /// phone's advert, the desktop's placeholders). A board nothing draws just records it, and
    /// the game beneath plays on.
    bool interstitialCoversGame() const { return interstitial_ && drawn_; }
    /// Said by whoever draws the board.
    void setDrawn(bool drawn) { drawn_ = drawn; }
    /// The player closed the interstitial (a tap on its close button).
    void closeInterstitial() { interstitial_ = false; }
    int interstitialCount() const { return interstitials_; }

private:
    std::array<bool, kBannerSlotCount> shown_{};
    bool interstitial_ = false;
    bool drawn_ = false;
    int interstitials_ = 0;
};

/// The engine's slot for the service: installing one makes adverts present.
class Adverts : public EngineService {
public:
    AdService* service() const { return service_.get(); }
    void install(std::unique_ptr<AdService> service) { service_ = std::move(service); }
    void uninstall() { service_.reset(); }

    /// Installs a service of type T in engine and returns it.
    template <class T, class... Args>
    static T& install(Engine& engine, Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        engine.service<Adverts>().install(std::move(owned));
        return ref;
    }

private:
    std::unique_ptr<AdService> service_;
};

namespace ads {
/// The service of the current engine, or null when there is none ("not present").
AdService* service();
bool present();
/// The requests of the game; each does nothing when no service is present.
void request(const AdRequest& request);
void showInterstitial();
void showBannerTopLeft();
void showLargeBannerTopRight();
void showLargeBannerBottomLeft();
void showSmartBanner();
void hideBannerTopLeft();
void hideLargeBannerTopRight();
void hideLargeBannerBottomLeft();
void hideBannersExceptTopLeft();
}  // namespace ads

}  // namespace bl
