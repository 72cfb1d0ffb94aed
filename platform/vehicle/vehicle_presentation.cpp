// What the vehicle shows and sounds like each frame: light switches and lamps, engine and
// horn, and the visible wheels following the physics wheels.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/bullet_convert.h"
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

void VehicleController::updateSounds() {
    AudioSource* s = engineSound_.get();
    if (!s) return;
    if (!engineRunning_) {
        if (s->isPlaying()) s->stop();
        return;
    }
    if (!s->isPlaying()) s->play();
    const float share = gearbox_.rpmShare();
    s->setPitch(minEngineSoundPitch + (maxEngineSoundPitch - minEngineSoundPitch) * share);
    const bool silenced = minEngineSoundPitch == 0.f && maxEngineSoundPitch == 0.f;
    s->setVolume(silenced ? 0.f : engineSoundVolume * (0.55f + 0.45f * applied_.throttle));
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
