/*
 * Works out where banners and the interstitial sit on a screen and adds placeholder boxes and
 * labels for them to a quad batch. Each size is given in units of a 1280 by 720 layout and
 * multiplied by one scale taken from the screen. The drawing code uses the same rectangle
 * functions that other callers can use for hit tests, so picture and touch area agree.
 */
#include "platform/render/gl/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl/quad_batch.h"

namespace bl::gl {
namespace {

// The same scale the canvases use, so a banner covers the same part of the layout.
float unitScale(Vec2 screen) {
    if (!(screen.x > 0.f) || !(screen.y > 0.f)) return 1.f;
    // The geometric mean of the width and height ratios: 2560 by 1440 gives 2, while 2560 by 720
    // gives about 1.41.
    return std::exp2(0.5f * (std::log2(screen.x / 1280.f) + std::log2(screen.y / 720.f)));
}

// Returns a reference into the look, so the look must outlive its use.
const std::string& slotLabel(BannerSlot slot, const AdOverlayLook& look) {
    switch (slot.size) {
        case BannerSize::Standard: return look.standardBanner;
        case BannerSize::Large: return look.largeBanner;
        case BannerSize::Smart: return look.smartBanner;
    }
    return look.standardBanner;
}

}  // namespace

const AdBoard* adBoard(Engine& engine) { return mutableAdBoard(engine); }

AdBoard* mutableAdBoard(Engine& engine) {
    auto* adverts = engine.findService<Adverts>();
    // The cast yields null both for a missing service and for one that is not an AdBoard.
    return adverts ? dynamic_cast<AdBoard*>(adverts->service()) : nullptr;
}

UiRect bannerRect(BannerSlot slot, Vec2 screen) {
    const float s = unitScale(screen);
    // A smart banner spans the full width along the bottom, whatever its corner says.
    if (slot.size == BannerSize::Smart) return {{0.f, 0.f}, {screen.x, 50.f * s}};
    const Vec2 size = Vec2(320.f, slot.size == BannerSize::Large ? 100.f : 50.f) * s;
    const bool left = slot.corner == BannerCorner::TopLeft || slot.corner == BannerCorner::BottomLeft;
    const bool top = slot.corner == BannerCorner::TopLeft || slot.corner == BannerCorner::TopRight;
    // With y pointing up, a top banner starts one height below the screen's top: a standard
    // TopRight one at 1280 by 720 runs from (960, 670) to (1280, 720).
    const Vec2 min(left ? 0.f : screen.x - size.x, top ? screen.y - size.y : 0.f);
    return {min, min + size};
}

UiRect interstitialRect(Vec2 screen) {
    const float margin = 40.f * unitScale(screen);
    return {{margin, margin}, {screen.x - margin, screen.y - margin}};
}

UiRect interstitialCloseRect(Vec2 screen) {
    const UiRect r = interstitialRect(screen);
    const float size = 64.f * unitScale(screen);
    // Tucked into the panel's top right corner: at 1280 by 720 it runs from (1176, 616) to (1240,
    // 680).
    return {{r.max.x - size, r.max.y - size}, r.max};
}

void drawAdOverlay(QuadBatch& batch, const AdBoard& board, Vec2 screen, const AdOverlayLook& look) {
    const float s = unitScale(screen);
    const Rgba fill = look.fill;
    const Rgba edge = look.edge;
    for (int i = 0; i < kBannerSlotCount; ++i) {
        const BannerSlot slot = BannerSlot::fromIndex(i);
        if (!board.bannerShown(slot)) continue;
        const UiRect r = bannerRect(slot, screen);
        batch.rect(r.min, r.max, fill);
        batch.frame(r.min, r.max, 2.f * s, edge);
        TextStyle label;
        label.pixelSize = 22.f * s;
        label.alignment = TextAnchor::MiddleCenter;
        label.color = edge;
        label.wrap = false;
        label.bestFit = true;
        if (const std::string& text = slotLabel(slot, look); !text.empty()) batch.text(text, r.min, r.max, label);
    }
    if (board.interstitialShowing()) {
        // Added after the banners, so the shade covers them as well as the game.
        batch.rect({0.f, 0.f}, screen, look.shade);
        const UiRect r = interstitialRect(screen);
        batch.rect(r.min, r.max, fill);
        batch.frame(r.min, r.max, 4.f * s, edge);
        TextStyle big;
        big.pixelSize = 120.f * s;
        big.alignment = TextAnchor::MiddleCenter;
        big.color = edge;
        big.wrap = false;
        if (!look.interstitialTitle.empty()) batch.text(look.interstitialTitle, r.min, r.max, big);
        // Copying the title's style keeps its centring and lack of wrapping; the close label below
        // reuses this style at another size.
        TextStyle note = big;
        note.pixelSize = 28.f * s;
        note.color = look.noteColor;
        if (!look.interstitialNote.empty())
            batch.text(look.interstitialNote, r.min, {r.max.x, r.min.y + 120.f * s}, note);
        const UiRect x = interstitialCloseRect(screen);
        batch.rect(x.min, x.max, look.closeFill);
        note.pixelSize = 40.f * s;
        if (!look.closeLabel.empty()) batch.text(look.closeLabel, x.min, x.max, note);
    }
}

}  // namespace bl::gl
