#pragma once
// mycamerafollow: glides its object after the player's vehicle (tag "Player"), on the
// vehicle's height and depth but always at sideways position 0, so a rig with the camera as
// its child watches the road's middle while the vehicle changes lanes.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class mycamerafollow : public Component {
    BL_COMPONENT(mycamerafollow)
public:
    Ref<Transform> target;
    /// Seconds to close most of the gap; authored per camera.
    float smoothTime = 0.3f;
    /// The smoothing's velocity, carried from frame to frame.
    Vec3 velocity{0.f};

    /// Critically damped step from current towards goal over smoothTime, with no speed limit
    /// (the engine's usual smooth damp); velocity is carried in and out.
    static Vec3 smoothDamp(Vec3 current, Vec3 goal, Vec3& velocity, float smoothTime, float dt);

protected:
    void update() override;
    void lateUpdate() override;
};

}  // namespace bl
