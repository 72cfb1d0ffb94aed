#pragma once
// The run camera: follows the player's vehicle from above, from behind or from the driver's
// seat, and swings round the vehicle slowly once the run is over. Its field of view opens with
// speed and more with NOS, and it shakes briefly when the vehicle hits traffic.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/render/material.h"

#include <string>
#include <vector>

namespace bl {

class Transform;
class MeshRenderer;
class PlayerRunView;
class VehicleController;

enum class RunCameraMode { Top = 0, ThirdPerson = 1, FirstPerson = 2 };

class RunCamera : public Component {
    BL_COMPONENT(RunCamera)
public:
    RunCameraMode mode = RunCameraMode::ThirdPerson;
    /// Behind and above the vehicle in third person (high and far enough to see over a bus to
    /// the three or four vehicles ahead), for a vehicle without a "CameraChase" child whose
    /// place and pitch say where its own chase view is; above it in top view.
    Vec3 thirdPersonOffset{0.f, 7.f, -15.5f};
    /// How far ahead of the vehicle the third-person camera looks.
    float lookAhead = 26.f;
    Vec3 topOffset{0.f, 28.f, -8.f};
    /// The driver's eye when the vehicle has no "CameraFirstPerson" child to say.
    Vec3 firstPersonOffset{0.f, 1.7f, 0.6f};
    /// How quickly the camera catches up, per second.
    float followSharpness = 6.f;
    /// Field of view at rest and flat out (degrees), the speed that counts as flat out (km/h),
    /// and what burning NOS adds.
    float restFieldOfView = 58.f;
    float fastFieldOfView = 72.f;
    float fastSpeedKmh = 180.f;
    float nosFieldOfView = 8.f;
    /// The share of flat out from which speed lines begin to stream past.
    float speedLinesFrom = 0.6f;
    /// From the driver's seat the vehicle's own glass (the renderers drawn with the material of
    /// this name) is swapped for a clear, lightly tinted one, so the road shows through the
    /// windscreen and the pillars and roof frame it.
    std::string glassMaterial = "Glass";
    /// The shake of a hit: metres at its start, and seconds it takes to die away.
    float shakeAmplitude = 0.45f;
    float shakeDuration = 0.45f;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    /// top → third person → first person → top.
    void changeView();
    void setTarget(Transform* target);
    Transform* target() const { return target_.get(); }
    bool runOver() const { return runOver_; }
    /// The field of view it wants for a speed (km/h) with or without NOS burning.
    float fieldOfViewFor(float kmh, bool nos) const;
    /// How strongly the picture shows speed (0 to 1) for a speed (km/h) with or without NOS.
    float motionCueFor(float kmh, bool nos) const;
    /// Starts the shake of a hit (also started by itself when the run counts a crash).
    void shake();
    bool shaking() const { return shakeLeft_ > 0.f; }

private:
    void desiredPose(const Transform& t, Vec3& position, Quat& rotation) const;

    void followSpeed(float dt);
    /// Puts the clear glass in while the view is from the seat, and the vehicle's own back
    /// when it is not (or the target changes).
    void seeThroughGlass(bool on);

    Ref<Transform> target_;
    Ref<Transform> eye_;
    Ref<Transform> chase_;
    Ref<PlayerRunView> run_;
    Ref<VehicleController> vehicle_;
    int crashesSeen_ = 0;
    float shakeLeft_ = 0.f;
    float shakeClock_ = 0.f;
    SubscriptionId spawned_, died_;
    bool runOver_ = false;
    bool snapped_ = false;
    float orbit_ = 0.f;
    Vec3 previousTarget_{0.f};
    struct SwappedGlass {
        Ref<MeshRenderer> renderer;
        MaterialRef original;
    };
    std::vector<SwappedGlass> glass_;
    bool glassSwapped_ = false;
};

}  // namespace bl
