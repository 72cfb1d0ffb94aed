#pragma once
// Props that answer one moment each: a horn that sounds when the player's vehicle passes,
// smoke and crash effects, and a sound played by anything entering a volume.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class AudioSource;
class GameObject;
class ParticleSystem;

class TrafficCarHorn : public Component {
    BL_COMPONENT(TrafficCarHorn)
public:
    /// Switched on (and left on) when a part of the player's vehicle ("Hi") comes by.
    Ref<GameObject> HORNSOUND;
    void onTriggerEnter(Collider& other) override;
};

class Smoketrigger : public Component {
    BL_COMPONENT(Smoketrigger)
public:
    Ref<ParticleSystem> parti;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

class particlesscrpt : public Component {
    BL_COMPONENT(particlesscrpt)
public:
    Ref<ParticleSystem> parti;
    /// Sparks on a hit with traffic, in the modes where a hit costs a life (one way, two way,
    /// time attack).
    void onCollisionEnter(const Collision& collision) override;
};

class Sound : public Component {
    BL_COMPONENT(Sound)
public:
    Ref<AudioSource> aud;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace bl
