/*
 * Sets up and takes down the Bullet raycast vehicle that the per-step and per-frame code of the
 * controller then works on. Waking resolves the body, named parts and default clips; enabling
 * builds the vehicle from the child wheels and creates the sound sources; disabling or destroying
 * removes it from the physics world. A build starts by tearing down the previous vehicle, so it
 * can be repeated. The list of wheels, their base rotations and Bullet's own wheels share one
 * index order, which the driving and steering code relies on.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_light.h"
#include "platform/vehicle/vehicle_raycaster.h"
#include "platform/vehicle/vehicles.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl {
namespace {

constexpr float kGravity = 9.81f;
/// Damping ratios of the suspension, compressing and extending: firm enough that a bus
/// settles after a bump in one swing.
constexpr float kCompressionDamping = 0.45f;
constexpr float kReboundDamping = 0.7f;

// Depth-first search that leaves out the root itself. A match deep under an earlier child wins
// over a direct child further on; null when the name is not found.
GameObject* findDescendant(GameObject& root, std::string_view name) {
    for (GameObject* child : root.children()) {
        if (child->name() == name) return child;
        if (GameObject* deeper = findDescendant(*child, name)) return deeper;
    }
    return nullptr;
}

AudioClipRef defaultEngineClip() {
    // A low hum with a few harmonics: pitched up with the revs it reads as an engine.
    static const AudioClipRef clip = [] {
        constexpr int rate = 22050;
        // One second of sound holds exactly 60 cycles of the base tone and 120, 180 and 300 of the
        // others, so the end meets the start without a click when looped. The amplitudes add up to
        // 0.73, which keeps the samples inside -1 to 1.
        std::vector<float> samples(rate);
        for (int i = 0; i < rate; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double w = 2.0 * 3.14159265358979 * 60.0 * t;
            samples[static_cast<std::size_t>(i)] = static_cast<float>(
                0.35 * std::sin(w) + 0.2 * std::sin(2 * w) + 0.12 * std::sin(3 * w + 0.5) + 0.06 * std::sin(5 * w));
        }
        return AudioClip::make("Engine", std::move(samples), rate, 1);
    }();
    return clip;
}

// Built on the first call and then shared by the vehicles that have no horn clip of their own.
AudioClipRef defaultHornClip() {
    static const AudioClipRef clip = AudioClip::horn("Horn", 420.f, 1.0);
    return clip;
}

}  // namespace

VehicleController::VehicleController() = default;

// After a disable the action flag is already false, so this does not reach for the scene again.
VehicleController::~VehicleController() { tearDown(); }

VehicleController* VehicleController::instance() {
    if (VehicleController* registered = Vehicles::registeredPlayerVehicle()) return registered;
    Engine* e = Engine::current();
    if (!e || !e->hasScene()) return nullptr;
    return e->activeScene().findObjectOfType<VehicleController>();
}

bool VehicleController::isPlayerVehicle() const { return Vehicles::registeredPlayerVehicle() == this; }

// The record stays in force on later steps until it is replaced, and the player's input is ignored
// until externalInput is set back to false.
void VehicleController::setInput(const VehicleInput& input) {
    ownInput_ = input;
    externalInput = true;
}

void VehicleController::setEngineRunning(bool running) {
    if (engineRunning_ == running) return;
    engineRunning_ = running;
    if (AudioSource* s = engineSound_.get()) {
        if (running && isActiveAndEnabled())
            s->play();
        else
            s->stop();
    }
    // The high layer is only stopped here; starting the engine does not start it.
    if (AudioSource* s = engineHighSound_.get())
        if (!running) s->stop();
}

bool VehicleController::isSleeping() const {
    const Rigidbody* rb = body_.get();
    return rb && rb->isSleeping();
}

void VehicleController::setSleeping(bool sleeping) {
    if (Rigidbody* rb = body_.get()) {
        if (sleeping)
            rb->sleep();
        else
            rb->wakeUp();
    }
}

// The two bonuses multiply: 160 km/h becomes 169.6 with the turbo and about 190 with NOS burning
// too. In forward drive the engine's pull fades out towards this value, and the gearbox measures
// its speed share against it.
float VehicleController::topSpeed() const {
    float top = maximumSpeed;
    if (useTurbo) top *= 1.06f;
    if (nosActive_) top *= 1.12f;
    return top;
}

void VehicleController::awake() {
    body_ = Ref<Rigidbody>(gameObject().getComponent<Rigidbody>());
    // A part assigned beforehand is kept; the search by name only fills an empty reference.
    if (!centerOfMass)
        if (GameObject* com = findDescendant(gameObject(), "COM")) centerOfMass = Ref<Transform>(&com->transform());
    if (!chassis)
        if (GameObject* c = findDescendant(gameObject(), "Chassis")) chassis = Ref<GameObject>(c);
    if (!engineClip) engineClip = defaultEngineClip();
    if (!hornClip) hornClip = defaultHornClip();
    gearbox_.setTuning(gearboxTuning);
}

void VehicleController::onEnable() {
    if (!body_) body_ = Ref<Rigidbody>(gameObject().getComponent<Rigidbody>());
    // build() dereferences the body, so without one the vehicle stays unbuilt and fixedUpdate()
    // returns early.
    if (!body_) {
        log::error("VehicleController on " + gameObject().name() + " needs a Rigidbody on the same object");
        return;
    }
    build();
    makeSounds();
    hornIsSiren_ = sirenAttached();
}

void VehicleController::start() {
    // The engine counts as running from construction, so setEngineRunning(true) would return early
    // and not start the sound; this does.
    if (AudioSource* s = engineSound_.get())
        if (engineRunning_ && !s->isPlaying()) s->play();
}

void VehicleController::onDisable() {
    tearDown();
    if (AudioSource* s = hornSound_.get()) s->stop();
}

void VehicleController::rebuild() {
    // While disabled there is nothing to refresh, as onEnable() builds from the current wheels
    // anyway.
    if (!isActiveAndEnabled()) return;
    build();
}

// The order matters: the world must let go of the action before the vehicle is freed, and the
// vehicle holds a plain pointer to the raycaster, so the raycaster goes last. Repeated calls do
// nothing more.
void VehicleController::tearDown() {
    if (vehicle_ && actionAdded_) {
        if (Scene* s = &gameObject().scene(); PhysicsWorld* w = s->findSystem<PhysicsWorld>())
            w->removeAction(*vehicle_);
    }
    actionAdded_ = false;
    vehicle_.reset();
    raycaster_.reset();
}

void VehicleController::build() {
    tearDown();
    Rigidbody& rb = *body_;
    PhysicsWorld& world = scene().system<PhysicsWorld>();
    const Transform& root = transform();
    const Quat toLocal = glm::inverse(root.rotation());
    // Must come before the wheels are added, since their mounts are measured from the centre read
    // back below.
    if (Transform* com = centerOfMass.get()) rb.setCenterOfMass(toLocal * (com->position() - root.position()));
    const Vec3 com = rb.centerOfMass();

    wheels_.clear();
    gameObject().getComponentsInChildren(wheels_, true);
    lights_.clear();
    gameObject().getComponentsInChildren(lights_, true);
    if (wheels_.empty()) log::warning("VehicleController on " + gameObject().name() + " has no wheel colliders");

    raycaster_ = std::make_unique<VehicleRaycaster>(world, rb, wheelLayers);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, rb.bulletBody(), raycaster_.get());
    // Axis indices for right, up and forward: x, y and z.
    vehicle_->setCoordinateSystem(0, 1, 2);

    // At least 1, so a vehicle without wheels cannot cause a division by zero.
    const float n = static_cast<float>(std::max<std::size_t>(1, wheels_.size()));
    float minZ = 0.f, maxZ = 0.f;
    drivenWheels_ = 0;
    modelBase_.clear();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider& w = *wheels_[i];
        // The corrected value is written back to the wheel, because drive() later divides by the
        // radius.
        w.radius = std::isfinite(w.radius) && w.radius > 0.05f ? w.radius : 0.4f;
        w.suspensionDistance =
            std::isfinite(w.suspensionDistance) && w.suspensionDistance > 0.02f ? w.suspensionDistance : 0.2f;
        const Vec3 mount = toLocal * (w.transform().position() - root.position()) - com;
        // With the Rigidbody's centre of mass as Bullet's body frame, the mounts are relative to it.
        btWheelInfo& info = vehicle_->addWheel(bt::toBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               w.suspensionDistance, w.radius, tuning, w.steers);
        // Springs sized so that at rest each wheel hangs half its travel below its mount,
        // which is where the ground check sets a vehicle down.
        const float k = kGravity / (n * 0.5f * w.suspensionDistance);
        // Bullet scales stiffness and damping by the chassis mass, so n springs give a natural
        // frequency of sqrt(n * k) whatever the vehicle weighs. With 4 wheels and 0.2 m of travel,
        // k is 9.81 / 0.4 = 24.5 and omega about 9.9, giving damping of about 2.2 in compression
        // and 3.5 in rebound.
        const float omega = std::sqrt(n * k);
        info.m_suspensionStiffness = k;
        info.m_wheelsDampingCompression = 2.f * kCompressionDamping * omega / n;
        info.m_wheelsDampingRelaxation = 2.f * kReboundDamping * omega / n;
        info.m_maxSuspensionTravelCm = w.suspensionDistance * 100.f;
        // Caps each wheel at 40 N per kilogram of the body, roughly four times its weight.
        info.m_maxSuspensionForce = rb.mass() * 40.f;
        info.m_frictionSlip = frictionSlip;
        info.m_rollInfluence = rollInfluence;
        // Bullet fills a wheel's ray result only when it first casts it; until the first step
        // the presentation would read whatever the memory held. Start it hanging at rest.
        info.m_raycastInfo.m_suspensionLength = info.getSuspensionRestLength();
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_contactNormalWS.setValue(0, 1, 0);
        info.m_raycastInfo.m_contactPointWS.setZero();
        info.m_raycastInfo.m_hardPointWS.setZero();
        info.m_raycastInfo.m_wheelDirectionWS.setValue(0, -1, 0);
        info.m_raycastInfo.m_wheelAxleWS.setValue(-1, 0, 0);
        info.m_raycastInfo.m_groundObject = nullptr;
        // The first wheel seeds both bounds; starting from 0 would stretch the wheelbase when all
        // mounts lie on one side of the centre of mass.
        if (i == 0 || mount.z < minZ) minZ = mount.z;
        if (i == 0 || mount.z > maxZ) maxZ = mount.z;
        if (w.driven) ++drivenWheels_;
        // The model's rest pose relative to the vehicle, so its steering and spin add to it.
        Quat base = identityRotation();
        if (GameObject* m = w.model.get()) base = toLocal * m->transform().rotation();
        // Wheels without a model get an entry too, which keeps the indices aligned with wheels_.
        modelBase_.push_back(base);
    }
    // Axles at 1.4 and -1.3 give 2.7 m. The floor of 1 m covers a single axle or no wheels, as the
    // steering assist divides by this value.
    wheelbase_ = std::max(1.f, maxZ - minZ);
    world.addAction(*vehicle_);
    // Tells tearDown() that there is an action to remove.
    actionAdded_ = true;
}

void VehicleController::makeSounds() {
    // Each source is created once and kept through disabling, so enabling again adds no
    // duplicates.
    if (!engineSound_) {
        AudioSource* s = Vehicles::createAudioSource(gameObject(), "Engine Sound", 5.f, 120.f, engineSoundVolume,
                                                     engineClip, true, false, false);
        s->spatialBlend = 1.f;
        s->followTimeScale = true;
        s->bus = AudioBus::Engine;
        engineSound_ = Ref<AudioSource>(s);
    }
    if (!engineHighSound_ && engineHighClip) {
        AudioSource* s = Vehicles::createAudioSource(gameObject(), "Engine High Sound", 5.f, 120.f, 0.f, engineHighClip,
                                                     true, false, false);
        s->spatialBlend = 1.f;
        s->followTimeScale = true;
        s->bus = AudioBus::Engine;
        engineHighSound_ = Ref<AudioSource>(s);
    }
    if (!hornSound_) {
        AudioSource* s =
            Vehicles::createAudioSource(gameObject(), "Horn Sound", 5.f, 200.f, 1.f, hornClip, true, false, false);
        s->spatialBlend = 1.f;
        hornSound_ = Ref<AudioSource>(s);
    }
    // Made silent and kept: their levels follow the car each frame.
    auto loop = [&](Ref<AudioSource>& slot, const char* name, const AudioClipRef& clip, float maxDistance) {
        // An optional sound without a clip stays null; a clip assigned later is picked up the next
        // time the vehicle is enabled.
        if (slot || !clip) return;
        AudioSource* s =
            Vehicles::createAudioSource(gameObject(), name, 5.f, maxDistance, 0.f, clip, true, false, false);
        s->spatialBlend = 1.f;
        s->followTimeScale = true;
        slot = Ref<AudioSource>(s);
    };
    loop(skidSound_, "Skid Sound", skidClip, 100.f);
    loop(windSound_, "Wind Sound", windClip, 50.f);
    // The wind is part of the drive's bed, under the effects with the engine.
    if (AudioSource* w = windSound_.get()) w->bus = AudioBus::Engine;
    if (!crashSound_ && crashClip) {
        AudioSource* s = Vehicles::createAudioSource(gameObject(), "Crash Sound", 8.f, 250.f, crashSoundVolume,
                                                     crashClip, false, false, false);
        s->spatialBlend = 1.f;
        crashSound_ = Ref<AudioSource>(s);
    }
}

}  // namespace bl
