#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace bl {

AudioListener::AudioListener() : device_(std::make_unique<HeadlessAudioDevice>()) {
    // Room for every voice a busy scene plays at once: a frame that hears one more than any
    // before it does not allocate.
    voices_.reserve(64);
}

AudioListener::~AudioListener() = default;

AudioListener* AudioListener::current() {
    Engine* e = Engine::current();
    return e ? &e->service<AudioListener>() : nullptr;
}

void AudioListener::setVolume(float v) {
    if (!std::isfinite(v)) {
        log::warning("Master volume that is not a number ignored");
        return;
    }
    volume_ = std::clamp(v, 0.f, 1.f);
}

void AudioListener::setVolumeNow(float v) {
    setVolume(v);
    heard_ = volume_;
}

void AudioListener::setTransform(Transform* transform) { transform_ = Ref<Transform>(transform); }

void AudioListener::setDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) {
        log::warning("Audio device cleared; playing silently");
        device = std::make_unique<HeadlessAudioDevice>();
    }
    device_ = std::move(device);
}

void AudioListener::add(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioListener::remove(AudioSource& source) { std::erase(sources_, &source); }

void AudioListener::beginFrame(Engine& engine) {
    const Time& t = engine.time();
    for (AudioSource* s : sources_) s->advance(*this, t.unscaledDeltaTime, t.deltaTime);
}

void AudioListener::render(Engine& engine) {
    // A long frame (a scene load) still fades over a few frames rather than in one step.
    const float dt = std::min(static_cast<float>(engine.time().unscaledDeltaTime), 1.f / 30.f);
    const float most = std::max(dt, 0.f) / kVolumeFadeSeconds;
    heard_ += std::clamp(volume_ - heard_, -most, most);
    voices_.clear();
    for (AudioSource* s : sources_) {
        // A short clip is made the first frame its source is here, heard or not: made only
        // once it was first heard (the wind at speed, say), it would take from the heap in the
        // middle of a race.
        if (const AudioClipRef& clip = s->clip(); clip && !clip->ready() && clip->frames() <= kMakeNowFrames)
            clip->samples();
        if (!s->audible(*this)) continue;
        // The sound card's thread never makes a clip: a short one is made here, now; a long
        // one (a minute of music) off the main thread too, and heard once it is there.
        if (const AudioClipRef& clip = s->clip(); clip && !clip->ready()) {
            if (clip->frames() > kMakeNowFrames) {
                AudioClip::makeInBackground(clip);
                continue;
            }
            clip->samples();
        }
        AudioVoice v;
        v.sourceId = s;
        v.playCount = s->playCount();
        v.clip = s->clip();
        v.time = s->time();
        v.gain = s->mute ? 0.f : s->volume() * (s->ignoreListenerVolume ? 1.f : heard_);
        v.pitch = s->pitch();
        v.loop = s->loop;
        v.bus = s->bus;
        v.position = s->transform().position();
        v.spatialBlend = s->spatialBlend;
        v.pan = s->pan;
        v.minDistance = s->minDistance;
        v.maxDistance = s->maxDistance;
        voices_.push_back(std::move(v));
    }
    Transform* t = transform_.get();
    // Without a listener of its own a scene hears from its main camera: positioned sounds
    // then pan and fade around what the player sees, however far the run has gone.
    if (!t && engine.hasScene())
        if (GameObject* eye = engine.activeScene().findWithTag("MainCamera")) t = &eye->transform();
    device_->submit(voices_, t ? t->position() : Vec3(0.f), t ? t->rotation() : identityRotation());
}

Haptics* Haptics::current() {
    Engine* e = Engine::current();
    return e ? &e->service<Haptics>() : nullptr;
}

void Haptics::vibrate() {
    ++count_;
    log::info("Vibrate");
    if (device_) device_();
}

}  // namespace bl
