#pragma once
// A particle effect (smoke, sparks, an explosion). Its state is kept headless: whether it
// plays, whether it emits, its clock and how many particles are alive. The GL renderer draws
// from that state later.

#include "platform/engine/component.h"
#include "platform/render/color.h"

namespace bl {

class ParticleSystem : public Component {
    BL_COMPONENT(ParticleSystem)
public:
    struct Emission {
        bool enabled = true;
        /// Particles per second while playing.
        float rateOverTime = 10.f;
        /// Emitted at once when playing starts (sparks, an explosion).
        int burstCount = 0;
    };

    /// Seconds one cycle lasts; a non-looping effect stops emitting after it.
    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    /// Seconds each particle lives.
    float startLifetime = 1.f;
    float startSize = 1.f;
    float startSpeed = 5.f;
    Rgba startColor = colors::white;
    int maxParticles = 1000;
    /// Effects that must go on while the game is paused (none so far) set this.
    bool useUnscaledTime = false;
    Emission emission;

    /// Starts (or resumes) the effect; starts from the beginning when it had stopped.
    void play();
    /// Stops emitting; particles already out die on their own. isPlaying reads false at once.
    void stop();
    /// Stops and removes every particle.
    void clear();
    void pause();
    /// Playing: started, not stopped, not paused, and for a non-looping effect still inside
    /// its duration or with particles alive.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    /// Emitting now (playing, emission on, inside the duration).
    bool isEmitting() const;
    bool isAlive() const { return isPlaying() || aliveCount_ > 0; }
    float time() const { return time_; }
    int particleCount() const { return aliveCount_; }
    /// How many times play() has started the effect (tests and the sound of sparks).
    int playCount() const { return playCount_; }

    /// Advances the effect's clock (the engine does it every frame; tests may call it).
    void simulate(float seconds);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.f;
    float emitDebt_ = 0.f;
    float alive_ = 0.f;  // fractional, so low rates still emit
    int aliveCount_ = 0;
    int playCount_ = 0;
};

}  // namespace bl
