#pragma once
// The lamp on the bomb bus: dark until the bomb is armed, then blinking, faster as the bomb's
// margin runs down.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class Light;
class Renderer;
class PlayerRunView;

class BombLight : public Component {
    BL_COMPONENT(BombLight)
public:
    Ref<Light> lamp;
    Ref<Renderer> bulb;
    /// The blink timer toggles the lamp each time it reaches this.
    float togglePeriod = 0.5f;

    void start() override;
    void fixedUpdate() override;
    bool lit() const { return lit_; }

private:
    void setLit(bool on);

    Ref<PlayerRunView> player_;
    float timer_ = 0.f;
    bool lit_ = false;
};

}  // namespace bl
