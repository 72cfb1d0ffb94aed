#pragma once
// Props that move at a constant speed forever along their own axes: a car reversing down the
// road and one flying off up and sideways. Scaled time, so they stop when the game pauses.

#include "platform/engine/component.h"

namespace bl {

class AIBackwards : public Component {
    BL_COMPONENT(AIBackwards)
public:
    float speed = 5.f;
    void update() override;
};

class TrafficCarfly : public Component {
    BL_COMPONENT(TrafficCarfly)
public:
    float speed = 5.f;
    void update() override;
};

/// Scene markers the scenes may carry; they do nothing.
class Quelm_Watermark : public Component {
    BL_COMPONENT(Quelm_Watermark)
};
class Quelm_DirectionalLight_RT : public Component {
    BL_COMPONENT(Quelm_DirectionalLight_RT)
};

}  // namespace bl
