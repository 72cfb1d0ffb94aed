#pragma once
// A dimmed backdrop over the whole screen behind an overlay (the pause menu, a settings page),
// up exactly while the overlay is: what lies under it stays in sight, darker, takes no taps,
// and reads as behind the overlay rather than through it.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl {

class GameObject;

inline constexpr Rgba kBackdropDim{0.f, 0.f, 0.f, 0.55f};

/// On the overlay: its backdrop follows it up and down.
class OverlayBackdrop : public Component {
    BL_COMPONENT(OverlayBackdrop)
public:
    Ref<GameObject> backdrop;
    /// The backdrop is on another canvas than the overlay: it goes to the end of that canvas
    /// each time it comes up, over whatever was added there since.
    bool drawLast = false;

protected:
    void onEnable() override;
    void onDisable() override;
};

/// The backdrop of overlay, made on canvas (overlay's own canvas, or one drawn under it). On its
/// own canvas it goes just before the overlay; on another it is drawn last of that canvas each
/// time it comes up.
GameObject& addOverlayBackdrop(GameObject& overlay, GameObject& canvas, Rgba dim = kBackdropDim);

}  // namespace bl
