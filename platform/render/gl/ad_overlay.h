#pragma once
// Where the advert service's banners and interstitial would show, drawn as clearly marked
// placeholders so a desktop player (and a screenshot) sees what a phone would cover. The
// layout is shared with the window, whose taps close the interstitial.

#include "platform/ads/ad_service.h"
#include "platform/engine/math.h"
#include "platform/ui/rect_transform.h"

namespace bl::gl {

class QuadBatch;

/// The advert board of the engine's installed service, or null (no service, or one that keeps
/// no board).
const AdBoard* adBoard(Engine& engine);
AdBoard* mutableAdBoard(Engine& engine);

/// Pixel rectangles (origin bottom-left) on a screen of that size.
UiRect bannerRect(BannerSlot slot, Vec2 screenSize);
UiRect interstitialRect(Vec2 screenSize);
UiRect interstitialCloseRect(Vec2 screenSize);

/// Adds the placeholders of what the board shows now.
void drawAdOverlay(QuadBatch& batch, const AdBoard& board, Vec2 screenSize);

}  // namespace bl::gl
