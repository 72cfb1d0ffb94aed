#pragma once
// Text standing in the world (a read-out on a dashboard, the lookup results), drawn facing its
// transform's forward axis at its transform's place and scale.

#include <string>

#include "platform/engine/component.h"
#include "platform/render/color.h"
#include "platform/ui/graphic.h"

namespace bl {

class Text3D : public Component {
    BL_COMPONENT(Text3D)
public:
    std::string text;
    Rgba color = colors::white;
    /// World units per font pixel; the text's height is about fontSize × characterSize / 10.
    float characterSize = 1.f;
    int fontSize = 24;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    std::string font = "DejaVuSans";

    /// Drawn this frame: enabled on an active object.
    bool isVisible() const { return isActiveAndEnabled(); }

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace bl
