#pragma once
// DemoScript: five buttons, each asking the advert service for one thing. Without an advert
// service they do nothing.

#include "platform/engine/component.h"

namespace bl {

class DemoScript : public Component {
    BL_COMPONENT(DemoScript)
public:
    ~DemoScript() override;

    void ShowInterstitial();
    /// The standard banner, top left.
    void ShowBanner();
    /// The large banner, top right.
    void ShowBannerLarge();
    void HideBanner();
    void HideBannerLarge();
};

}  // namespace bl
