#pragma once
// Where the advert service's banners and interstitial would show, drawn as clearly marked
// placeholders so a desktop player (and a screenshot) sees what a phone would cover. The
// layout is shared with the window, whose taps close the interstitial; what the placeholders
// say and their colours are the game's, handed in as a look.

#include <string>

#include "platform/ads/ad_service.h"
#include "platform/engine/math.h"
#include "platform/render/color.h"
#include "platform/ui/rect_transform.h"

namespace bl::gl {

class QuadBatch;

/// The placeholders' words and colours. The default draws plain framed boxes without words.
struct AdOverlayLook {
    /// A desktop has no advertising network: by default nothing is drawn and an interstitial
    /// closes as it opens (the requests are still made and recorded). The placeholders are for
    /// checking layouts (`--ads placeholder`).
    bool visible = true;
    /// A banner's label, by its size.
    std::string standardBanner;
    std::string largeBanner;
    std::string smartBanner;
    /// The interstitial's big title, the line under it and its close box's label.
    std::string interstitialTitle;
    std::string interstitialNote;
    std::string closeLabel;
    Rgba fill = rgba(0.2f, 0.2f, 0.2f, 0.9f);
    Rgba edge = colors::white;
    /// Laid over the game behind an interstitial.
    Rgba shade = rgba(0.f, 0.f, 0.f, 0.7f);
    Rgba noteColor = colors::white;
    Rgba closeFill = colors::grey;
};

/// The advert board of the engine's installed service, or null (no service, or one that keeps
/// no board).
const AdBoard* adBoard(Engine& engine);
AdBoard* mutableAdBoard(Engine& engine);

/// Pixel rectangles (origin bottom-left) on a screen of that size.
UiRect bannerRect(BannerSlot slot, Vec2 screenSize);
UiRect interstitialRect(Vec2 screenSize);
UiRect interstitialCloseRect(Vec2 screenSize);

/// Adds the placeholders of what the board shows now.
void drawAdOverlay(QuadBatch& batch, const AdBoard& board, Vec2 screenSize, const AdOverlayLook& look = {});

}  // namespace bl::gl
