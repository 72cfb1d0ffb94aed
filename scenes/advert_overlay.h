#pragma once
// What the desktop's advert placeholders say, and their colours: marked clearly as adverts so
// a player (and a screenshot) sees what a phone would cover.

#include "platform/render/gl/ad_overlay.h"

namespace bl::scenes {

const gl::AdOverlayLook& advertOverlay();

}  // namespace bl::scenes
