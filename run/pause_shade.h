#pragma once
// While the run is paused, and at its end, a shade over the driving screen: the run stands
// still under it and its controls take no taps, which would otherwise land on the steering
// and pedals beside and under the pause menu's buttons.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class PauseShade : public Component {
    BL_COMPONENT(PauseShade)
public:
    Ref<GameObject> shade;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void show(bool on);

    SubscriptionId paused_{};
    SubscriptionId resumed_{};
};

}  // namespace bl
