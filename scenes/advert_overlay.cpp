/*
 * Fills one set of placeholder texts and colours on the first call and hands out that same set
 * from then on.
 */
#include "scenes/advert_overlay.h"

namespace bl::scenes {

const gl::AdOverlayLook& advertOverlay() {
    static const gl::AdOverlayLook look = [] {
        gl::AdOverlayLook l;
        l.standardBanner = "AD  banner";
        l.largeBanner = "AD  large banner";
        l.smartBanner = "AD  smart banner";
        l.interstitialTitle = "AD";
        l.interstitialNote = "Interstitial advert - tap X to close";
        l.closeLabel = "X";
        l.fill = rgba(0.12f, 0.12f, 0.14f, 0.92f);
        l.edge = rgba(1.f, 0.8f, 0.1f, 1.f);
        l.shade = rgba(0.f, 0.f, 0.f, 0.7f);
        l.noteColor = colors::white;
        l.closeFill = rgba(0.3f, 0.3f, 0.32f, 1.f);
        return l;
    }();
    // Refers to the static, so callers may keep the reference for the program's life.
    return look;
}

}  // namespace bl::scenes
