#pragma once
// A light. Switching the component off is how a light is switched off (headlights, the bomb
// light's blink); the object stays.

#include "platform/engine/component.h"
#include "platform/render/color.h"

namespace bl {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
    BL_COMPONENT(Light)
public:
    Light() = default;
    explicit Light(LightType t, Rgba c = colors::white, float i = 1.f) : type(t), color(c), intensity(i) {}

    LightType type = LightType::Point;
    Rgba color = colors::white;
    float intensity = 1.f;
    /// Reach of point and spot lights, in metres.
    float range = 10.f;
    /// Full cone angle of a spot light, in degrees.
    float spotAngle = 30.f;
    bool shadows = false;

    /// Lit this frame: enabled on an active object.
    bool isOn() const { return isActiveAndEnabled(); }
    void setOn(bool on) { setEnabled(on); }

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace bl
