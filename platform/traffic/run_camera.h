#pragma once
// The run camera: follows the player's vehicle from above, from behind or from the driver's
// seat, and swings round the vehicle slowly once the run is over.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class Transform;
class PlayerRunView;

enum class RunCameraMode { Top = 0, ThirdPerson = 1, FirstPerson = 2 };

class RunCamera : public Component {
    BL_COMPONENT(RunCamera)
public:
    RunCameraMode mode = RunCameraMode::ThirdPerson;
    /// Behind and above the vehicle in third person; above it in top view.
    Vec3 thirdPersonOffset{0.f, 4.5f, -11.f};
    Vec3 topOffset{0.f, 28.f, -8.f};
    /// The driver's eye when the vehicle has no "CameraFirstPerson" child to say.
    Vec3 firstPersonOffset{0.f, 1.7f, 0.6f};
    /// How quickly the camera catches up, per second.
    float followSharpness = 6.f;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    /// top → third person → first person → top.
    void changeView();
    void setTarget(Transform* target);
    Transform* target() const { return target_.get(); }
    bool runOver() const { return runOver_; }

private:
    void desiredPose(const Transform& t, Vec3& position, Quat& rotation) const;

    Ref<Transform> target_;
    Ref<Transform> eye_;
    SubscriptionId spawned_, died_;
    bool runOver_ = false;
    bool snapped_ = false;
    float orbit_ = 0.f;
    Vec3 previousTarget_{0.f};
};

}  // namespace bl
