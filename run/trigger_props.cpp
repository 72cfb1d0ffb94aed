/*
 * Physics callbacks that start one effect each: all but Sound first check the other object's tag,
 * and an effect reference that is not set turns the event into a no-op.
 */
#include "run/trigger_props.h"

#include "core/keys.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/render/particle_system.h"
#include "platform/store/save_store.h"

namespace bl {

void TrafficCarHorn::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Hi")) return;
    if (GameObject* horn = HORNSOUND.get()) horn->setActive(true);
}

void Smoketrigger::start() {
    // Holds the effect back until the trigger plays it.
    if (ParticleSystem* p = parti.get()) p->stop();
}

void Smoketrigger::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("parti")) return;
    if (ParticleSystem* p = parti.get()) p->play();
}

void particlesscrpt::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag("Traffic")) return;
    const SaveStore* store = SaveStore::active();
    const int mode = store ? store->getInt(keys::selectedModeIndex) : 0;
    // Stored choices 0 to 2 play the effect; with no active store the mode counts as 0, so it
    // plays then too.
    if (mode < 0 || mode > 2) return;
    if (ParticleSystem* p = parti.get()) p->play();
}

void Sound::onTriggerEnter(Collider&) {
    if (AudioSource* a = aud.get()) a->play();
}

}  // namespace bl
