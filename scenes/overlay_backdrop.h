#pragma once
// A dimmed backdrop over the whole screen behind an overlay (a pause menu, a settings page),
// up exactly while the overlay is: what lies under it stays in sight, darker, takes no taps,
// and reads as behind the overlay rather than through it.

#include "platform/render/color.h"

namespace bl {
class GameObject;
}

namespace bl::scenes {

inline constexpr Rgba kBackdropDim{0.f, 0.f, 0.f, 0.55f};

/// The backdrop of overlay, made on canvas (overlay's own canvas, or one drawn under it). On its
/// own canvas it goes just before the overlay; on another it is drawn last of that canvas each
/// time it comes up, over whatever was added there since.
GameObject& addOverlayBackdrop(GameObject& overlay, GameObject& canvas, Rgba dim = kBackdropDim);

}  // namespace bl::scenes
