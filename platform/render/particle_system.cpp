/*
 * Models an effect as a clock and a fractional count of live particles, with no individual
 * particles. Each update feeds a time step to simulate, which removes the dying share, adds new
 * ones while emitting, then moves the clock. The paused flag is set only while playing, so play()
 * can resume just by clearing it.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/render/render_world.h"

namespace bl {

void ParticleSystem::play() {
    if (paused_) {
        paused_ = false;
        return;
    }
    if (!playing_) {
        time_ = 0.f;
        emitDebt_ = 0.f;
        ++playCount_;
        // Particles left over from before a stop() still count, so the burst adds to them, up to
        // maxParticles.
        if (emission.enabled && emission.burstCount > 0)
            alive_ = std::min(alive_ + static_cast<float>(emission.burstCount), static_cast<float>(maxParticles));
        aliveCount_ = static_cast<int>(alive_);
    }
    playing_ = true;
}

void ParticleSystem::stop() {
    playing_ = false;
    paused_ = false;
}

void ParticleSystem::clear() {
    stop();
    alive_ = 0.f;
    aliveCount_ = 0;
    time_ = 0.f;
}

void ParticleSystem::pause() {
    if (playing_) paused_ = true;
}

bool ParticleSystem::isEmitting() const { return isPlaying() && emission.enabled && (loop || time_ < duration); }

void ParticleSystem::simulate(float seconds) {
    if (paused_ || !(seconds > 0.f)) return;
    // Particles out there die at the rate they were made: a steady state of rate × lifetime.
    float lifetime = std::max(startLifetime, 0.001f);
    // The cap at 1 keeps a step longer than the lifetime from driving the count negative. At rate
    // 10 and lifetime 1, a 0.1 s step from 10 alive loses 1 and gains 1.
    alive_ -= alive_ * std::min(seconds / lifetime, 1.f);
    if (isEmitting()) {
        float rate = std::max(emission.rateOverTime, 0.f);
        alive_ = std::min(alive_ + rate * seconds, static_cast<float>(maxParticles));
    }
    // Losing a share each step never quite reaches zero, so a remainder that would round to none
    // is cleared.
    if (alive_ < 0.5f && !isEmitting()) alive_ = 0.f;
    aliveCount_ = static_cast<int>(std::lround(alive_));
    if (playing_) {
        time_ += seconds;
        if (loop && duration > 0.f) time_ = std::fmod(time_, duration);
        // A one-shot plays until its last particle has lived its life.
        if (!loop && time_ >= duration + lifetime) playing_ = false;
    }
}

void ParticleSystem::onEnable() {
    scene().system<RenderWorld>().add(*this);
    // Applies at every enable, but an effect still playing carries on without a second burst.
    if (playOnAwake && !playing_) play();
}

void ParticleSystem::onDisable() {
    if (auto* world = scene().findSystem<RenderWorld>()) world->remove(*this);
}

void ParticleSystem::update() {
    const Time& t = engine().time();
    simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

}  // namespace bl
