#pragma once
// The car controller of every drivable vehicle: a Bullet raycast vehicle on the object's
// Rigidbody, one ray-cast wheel per WheelCollider among its children. It reads one vehicle
// input record (the player's, or one set on it by an AI or a script) and turns it into engine
// force through an automatic gearbox, brakes and steering, with two highway assists: steering
// (quicker, steadier lane changes at speed) and braking (a harder stop). It also switches the
// vehicle's lamps, plays its engine, horn, tyres, wind and crashes, and turns and spins the
// visible wheels.
//
// Units: speeds in km/h unless named otherwise, forces in newtons, torques in newton metres.

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/input/vehicle_input.h"
#include "platform/physics/layers.h"
#include "platform/vehicle/gearbox.h"

class btRaycastVehicle;

namespace bl {

class AudioSource;
class GameObject;
class Rigidbody;
class Transform;
class VehicleLight;
class VehicleRaycaster;
class WheelCollider;

class VehicleController : public Component {
    BL_COMPONENT(VehicleController)
public:
    VehicleController();
    ~VehicleController() override;

    /// The registered player vehicle, or else the first controller in the active scene.
    static VehicleController* instance();

    // ---- tuning (authored with the vehicle) ----
    /// Top speed under the vehicle's own power; the turbo adds 6 % and burning NOS 12 % more.
    float maximumSpeed = 160.f;
    float reverseMaximumSpeed = 30.f;
    float engineTorque = 350.f;
    /// Per wheel, at full brake.
    float brakeTorque = 2500.f;
    /// Lock at walking pace, degrees. At speed the steering is limited by lateralGrip.
    float maxSteerAngle = 35.f;
    /// The sideways acceleration (m/s²) that full steering asks for at speed: what keeps a
    /// bus from flipping at 150 km/h.
    float lateralGrip = 6.f;
    /// Highway steering assist, 0 and up (the handling upgrade raises it to 4): quicker
    /// steering, a firmer hold on the yaw rate the driver asks for, less sideways slip.
    float steeringAssistStrength = 1.f;
    /// Highway braking assist, 0 and up (the brake upgrade raises it to 4): each unit adds
    /// 1.5 m/s² of deceleration at full brake.
    float brakingAssistStrength = 1.f;
    /// Tyre grip (a friction coefficient) and how much cornering leans the body (0 none).
    float frictionSlip = 1.8f;
    float rollInfluence = 0.05f;
    /// Air drag, newtons per (m/s)².
    float aeroDrag = 0.45f;
    GearboxTuning gearboxTuning;
    /// Wheel rays hit these layers (never triggers, never the vehicle itself).
    LayerMask wheelLayers = kDefaultRaycastLayers;

    // ---- parts (authored; found by name when left empty) ----
    /// "COM": the centre of mass. Low keeps it upright.
    Ref<Transform> centerOfMass;
    /// "Chassis": the object that carries the body.
    Ref<GameObject> chassis;

    // ---- sound ----
    /// The engine sound's pitch runs from min at idle to max at the red line; both 0 silence it.
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 2.f;
    float engineSoundVolume = 0.6f;
    AudioClipRef engineClip;
    /// Optional: the engine worked hard and high in its revs, crossfaded over engineClip as
    /// the revs and the throttle rise, so load changes the engine's timbre and not only its
    /// level.
    AudioClipRef engineHighClip;
    /// This vehicle's own engine note, times its pitch range (opponents on one grid each idle
    /// at their own), and how far its idle wanders.
    float engineVoicePitch = 1.f;
    AudioClipRef hornClip;
    /// Optional: without a clip the vehicle makes no such sound. The skid follows how far the
    /// tyres slide; the wind, heard only from the player's vehicle, rises with speed; the crash
    /// answers a hit, loud by how hard.
    AudioClipRef skidClip;
    AudioClipRef windClip;
    AudioClipRef crashClip;
    float skidSoundVolume = 0.5f;
    float windSoundVolume = 0.6f;
    float crashSoundVolume = 1.f;

    // ---- switches ----
    /// The vehicle answers its input (the game takes it away at a start delay or a crash).
    bool canControl = true;
    bool lowBeamHeadlightsOn = false;
    bool highBeamHeadlightsOn = false;
    /// Bought extras.
    bool useNOS = false;
    bool useTurbo = false;

    bool engineRunning() const { return engineRunning_; }
    void setEngineRunning(bool running);
    void startEngine() { setEngineRunning(true); }
    void killEngine() { setEngineRunning(false); }

    bool isSleeping() const;
    /// True puts the body to sleep; false wakes it.
    void setSleeping(bool sleeping);

    // ---- input ----
    /// False: the player's record (VehicleInputSource); true: the record set here.
    bool externalInput = false;
    /// The record of an AI or a script; setting it switches to external input.
    void setInput(const VehicleInput& input);
    VehicleInput& input() { return ownInput_; }
    /// What the last physics step drove with, after the switches and checks.
    const VehicleInput& appliedInput() const { return applied_; }
    /// Registered as the player's vehicle (see Vehicles::registerPlayerVehicle).
    bool isPlayerVehicle() const;

    // ---- read-outs ----
    /// How fast the vehicle moves, whatever the direction.
    float speed() const { return speed_; }
    /// Along its nose: negative when rolling backwards.
    float forwardSpeed() const { return forwardSpeed_; }
    /// The top speed right now (turbo and NOS included).
    float topSpeed() const;
    int currentGear() const { return gearbox_.currentGear(); }
    float engineRPM() const { return gearbox_.rpm(); }
    /// 1 driving forward, -1 in reverse.
    int direction() const { return direction_; }
    bool changingGear() const { return gearbox_.changingGear(); }
    bool isBraking() const { return braking_ > 0.05f; }
    bool nosActive() const { return nosActive_; }
    /// 0 to 1: what is left in the NOS bottle; it fills again slowly.
    float nosCapacity() const { return nos_; }
    /// The car can be driven by its input now.
    bool isControllable() const { return canControl && engineRunning_; }

    Rigidbody* rigidbody() const { return body_.get(); }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }
    const std::vector<VehicleLight*>& lights() const { return lights_; }
    AudioSource* engineSound() const { return engineSound_.get(); }
    AudioSource* engineHighSound() const { return engineHighSound_.get(); }
    AudioSource* hornSound() const { return hornSound_.get(); }
    AudioSource* skidSound() const { return skidSound_.get(); }
    AudioSource* windSound() const { return windSound_.get(); }
    AudioSource* crashSound() const { return crashSound_.get(); }
    /// 0 gripping to 1 sliding hard, as the skid sound last heard it.
    float tyreSlip() const { return slip_; }
    GameObject* chassisObject() const { return chassis.get(); }

    /// Finds the wheels and lamps again and rebuilds the raycast vehicle (after wheels or the
    /// centre of mass were changed by code).
    void rebuild();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    // Set-up (vehicle_controller.cpp).
    void build();
    void tearDown();
    void makeSounds();
    // One physics step (vehicle_dynamics.cpp).
    void readInput();
    void drive(float dt);
    void steer(float dt);
    void assist(float dt);
    float steerLimitDegrees(float speedMs) const;
    // Each frame (vehicle_presentation.cpp).
    void updateSwitches();
    void updateLights();
    void updateSounds();
    float slipTarget() const;
    void updateWheels();
    bool sirenAttached() const;

    Ref<Rigidbody> body_;
    std::unique_ptr<VehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    bool actionAdded_ = false;
    std::vector<WheelCollider*> wheels_;
    std::vector<VehicleLight*> lights_;
    std::vector<Quat> modelBase_;
    float wheelbase_ = 2.5f;
    int drivenWheels_ = 0;

    Ref<AudioSource> engineSound_;
    Ref<AudioSource> engineHighSound_;
    float idlePhase_ = 0.f;
    Ref<AudioSource> hornSound_;
    Ref<AudioSource> skidSound_;
    Ref<AudioSource> windSound_;
    Ref<AudioSource> crashSound_;
    bool hornIsSiren_ = false;
    float slip_ = 0.f;

    VehicleInput ownInput_;
    VehicleInput applied_;
    bool warnedBadInput_ = false;
    bool engineRunning_ = true;
    Gearbox gearbox_;
    int direction_ = 1;
    float reverseHold_ = 0.f;
    float steer_ = 0.f;
    float speed_ = 0.f;
    float forwardSpeed_ = 0.f;
    float braking_ = 0.f;
    float nos_ = 1.f;
    bool nosActive_ = false;
    int groundedWheels_ = 0;
};

}  // namespace bl
