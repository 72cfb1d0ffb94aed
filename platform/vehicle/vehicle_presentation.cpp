// What the vehicle shows and sounds like each frame: light switches and lamps, engine, horn,
// tyres, wind and crashes, and the visible wheels following the physics wheels.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_light.h"
#include "platform/vehicle/vehicle_settings.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl {

void VehicleController::update() {
    updateSwitches();
    updateLights();
    updateSounds();
    updateWheels();
}

bool VehicleController::sirenAttached() const {
    const SaveStore* store = SaveStore::active();
    return store && store->getInt(gameObject().name() + "SirenAttached", 0) == 1;
}

void VehicleController::updateSwitches() {
    VehicleInput& in = externalInput ? ownInput_ : engine().service<VehicleInputSource>().input();
    const bool presses = canControl;
    if (presses && in.toggleLowBeam) lowBeamHeadlightsOn = !lowBeamHeadlightsOn;
    if (presses && in.toggleHighBeam) highBeamHeadlightsOn = !highBeamHeadlightsOn;
    // The player's presses are cleared by their source at the end of the frame; ours here.
    if (externalInput) ownInput_.clearPresses();

    AudioSource* horn = hornSound_.get();
    if (!horn) return;
    const bool held = canControl && in.horn;
    if (held && !horn->isPlaying()) {
        // Read when the horn is pressed, so switching the siren on in the garage takes effect.
        hornIsSiren_ = sirenAttached();
        horn->setClip(hornIsSiren_ ? VehicleSettings::siren() : hornClip);
        horn->play();
    } else if (!held && horn->isPlaying()) {
        horn->stop();
    }
}

void VehicleController::updateLights() {
    const bool headlights = lowBeamHeadlightsOn || highBeamHeadlightsOn;
    const bool reversing = direction_ == -1 && applied_.brake > 0.f;
    for (VehicleLight* light : lights_) {
        switch (light->lightType) {
            case VehicleLightType::Headlight: light->set(headlights, highBeamHeadlightsOn); break;
            case VehicleLightType::BrakeLight: light->set(isBraking() || (applied_.handbrake && canControl)); break;
            case VehicleLightType::ReverseLight: light->set(reversing); break;
            case VehicleLightType::Other: break;
        }
    }
}

namespace {

// The player's own vehicle is heard from the chase camera a dozen metres behind it as if from
// the driver's seat: mostly in the middle and at full level, so the run is as loud as the menu.
// Everyone else's is placed in the world.
constexpr float kOwnBlend = 0.25f;

float rise(float x, float from, float to) { return std::clamp((x - from) / (to - from), 0.f, 1.f); }

}  // namespace

float VehicleController::slipTarget() const {
    const Rigidbody* rb = body_.get();
    if (!rb || groundedWheels_ < 2) return 0.f;
    // Sideways is what squeals: a drift, a slide through a bend.
    const float sideways = std::fabs(glm::dot(rb->velocity(), transform().right()));
    float slip = rise(sideways, 1.5f, 6.f);
    // The handbrake drags locked wheels over the road, a hard stop scrubs them.
    const float kmh = speed_;
    if (applied_.handbrake && canControl) slip = std::max(slip, 0.8f * rise(kmh, 10.f, 50.f));
    if (isBraking() && direction_ == 1 && forwardSpeed_ > 0.f)
        slip = std::max(slip, 0.45f * braking_ * rise(kmh, 40.f, 90.f));
    return slip;
}

void VehicleController::updateSounds() {
    // The sound switch stills the vehicle by zeroing its engine pitch range: the rest goes quiet
    // with it.
    const bool silenced = minEngineSoundPitch == 0.f && maxEngineSoundPitch == 0.f;
    const float blend = isPlayerVehicle() ? kOwnBlend : 1.f;
    const float dt = time().deltaTime;

    // The engine: the low loop at idle and light load, the high one crossfaded in as the revs
    // and the throttle rise, both at this vehicle's own pitch; at idle the note wanders a
    // little, each vehicle at its own rate, so a grid of them is not one held tone.
    const float share = gearbox_.rpmShare();
    const float load = applied_.throttle;
    const float high = engineHighSound_ ? std::clamp(0.8f * share + 0.35f * load - 0.1f, 0.f, 1.f) : 0.f;
    if (dt > 0.f) idlePhase_ = std::fmod(idlePhase_ + dt * (1.1f + 2.3f * engineVoicePitch), 6.2831853f);
    const float wander = 1.f + 0.015f * (1.f - share) * std::sin(idlePhase_);
    const float pitch =
        engineVoicePitch * wander * (minEngineSoundPitch + (maxEngineSoundPitch - minEngineSoundPitch) * share);
    const float level = silenced ? 0.f : engineSoundVolume * (0.5f + 0.5f * load);
    if (AudioSource* s = engineSound_.get()) {
        s->spatialBlend = blend;
        if (!engineRunning_) {
            if (s->isPlaying()) s->stop();
        } else {
            if (!s->isPlaying()) s->play();
            s->setPitch(pitch);
            s->setVolume(level * std::cos(high * 1.5707963f));
        }
    }
    if (AudioSource* s = engineHighSound_.get()) {
        s->spatialBlend = blend;
        const bool heard = engineRunning_ && !silenced && high > 0.01f;
        if (heard && !s->isPlaying()) s->play();
        if (!heard && s->isPlaying()) s->stop();
        // The high loop is made higher in the revs: it plays a little lower to meet the low one.
        s->setPitch(pitch * 0.8f);
        s->setVolume(level * std::sin(high * 1.5707963f));
    }

    // Quick to start, slower to die away, so a slide does not chatter on and off.
    const float target = slipTarget();
    if (dt > 0.f) slip_ += (target - slip_) * std::min(1.f, dt * (target > slip_ ? 12.f : 5.f));
    // The loops play only while they are heard: a grid of cars cruising straight keeps no
    // silent voices in the mix.
    auto hold = [](AudioSource& s, bool heard) {
        if (heard && !s.isPlaying()) s.play();
        if (!heard && s.isPlaying()) s.stop();
    };
    if (AudioSource* s = skidSound_.get()) {
        s->spatialBlend = blend;
        hold(*s, !silenced && slip_ >= 0.02f);
        s->setVolume(skidSoundVolume * slip_);
        s->setPitch(0.9f + 0.2f * slip_);
    }

    if (AudioSource* s = windSound_.get()) {
        s->spatialBlend = 0.f;
        const float fast = rise(speed_, 20.f, 180.f);
        hold(*s, !silenced && fast > 0.f && isPlayerVehicle());
        s->setVolume(windSoundVolume * std::pow(fast, 1.3f));
        s->setPitch(0.8f + 0.6f * fast);
    }
    if (AudioSource* s = crashSound_.get()) s->spatialBlend = blend;
}

void VehicleController::onCollisionEnter(const Collision& collision) {
    AudioSource* s = crashSound_.get();
    const Rigidbody* rb = body_.get();
    if (!s || !rb) return;
    // How hard the two met. Another vehicle is a hit however it meets us. A barrier or a wall
    // reports no velocity of its own: how fast we ran into it, along its face's normal, so a
    // scrape along it is quiet and the nose into it loud.
    float strength = glm::length(collision.relativeVelocity);
    if (!collision.rigidbody) {
        strength = 0.f;
        const Vec3 ours = rb->velocityBeforeStep();
        for (const ContactPoint& p : collision.contacts())
            if (std::fabs(p.normal.y) < 0.7f) strength = std::max(strength, std::fabs(glm::dot(ours, p.normal)));
    }
    if (strength < 1.5f) return;
    const float volume = crashSoundVolume * std::clamp(0.25f + (strength - 1.5f) / 12.f, 0.f, 1.f);
    // Contacts of one crash come in bursts: a second in the first tenth of a second only
    // counts when it is the harder.
    if (s->isPlaying() && s->time() < 0.1 && volume <= s->volume()) return;
    const bool silenced = minEngineSoundPitch == 0.f && maxEngineSoundPitch == 0.f;
    s->setVolume(silenced ? 0.f : volume);
    s->play();
}

void VehicleController::updateWheels() {
    if (!vehicle_) return;
    const Quat bodyRot = transform().rotation();
    const float step = time().fixedDeltaTime;
    Rigidbody* rb = body_.get();
    for (int i = 0; i < vehicle_->getNumWheels() && i < static_cast<int>(wheels_.size()); ++i) {
        WheelCollider& w = *wheels_[static_cast<std::size_t>(i)];
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        w.grounded_ = info.m_raycastInfo.m_isInContact;
        w.contactPoint_ = bt::toGlm(info.m_raycastInfo.m_contactPointWS);
        const float rest = info.getSuspensionRestLength();
        w.compression_ = rest > 0.f ? std::clamp(1.f - info.m_raycastInfo.m_suspensionLength / rest, 0.f, 1.f) : 0.f;
        w.rpm_ = step > 0.f ? info.m_deltaRotation / step * 60.f / 6.2831853f : 0.f;
        GameObject* model = w.model.get();
        if (!model) continue;
        // From the body as it is now, not as it was when the wheel's ray was cast: at highway
        // speed the difference is most of a metre. (Bullet's own wheel transform would also
        // clear the wheel's contact flag, which the assists read.)
        const btTransform& pose = rb ? rb->bulletBody()->getCenterOfMassTransform() : btTransform::getIdentity();
        const btVector3 local =
            info.m_chassisConnectionPointCS + info.m_wheelDirectionCS * info.m_raycastInfo.m_suspensionLength;
        const Vec3 centre = bt::toGlm(pose * local);
        const Quat steerRot = glm::angleAxis(w.steerAngle_ * 0.01745329f, kUp);
        const Quat spin = glm::angleAxis(info.m_rotation, kRight);
        const std::size_t k = static_cast<std::size_t>(i);
        const Quat base = k < modelBase_.size() ? modelBase_[k] : identityRotation();
        model->transform().setPositionAndRotation(centre, bodyRot * steerRot * spin * base);
    }
}

}  // namespace bl
