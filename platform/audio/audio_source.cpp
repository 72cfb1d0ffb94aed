/*
 * Keeps the playback clock of one clip and works out its gain, without touching samples or the
 * device. Enabling registers the source with the current listener and may start it; advance() then
 * moves the position until a loop wraps or a one-shot stops itself. audible() gates both the clock
 * and the effective volume, so a held source keeps its position and reads as silent.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bl {

// The volume goes through the setter, so 1.5 becomes 1 and a NaN leaves the default of 1.
AudioSource::AudioSource(AudioClipRef clip, bool looping, float vol) : loop(looping), clip_(std::move(clip)) {
    setVolume(vol);
}

void AudioSource::setClip(AudioClipRef clip) {
    // Setting the same clip again leaves a playing sound undisturbed.
    if (clip == clip_) return;
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float v) {
    // std::clamp would let NaN through; infinities are refused here too, not clamped.
    if (!std::isfinite(v)) {
        log::warning("Audio source volume that is not a number ignored");
        return;
    }
    volume_ = std::clamp(v, 0.f, 1.f);
}

void AudioSource::setPitch(float p) {
    if (!std::isfinite(p)) {
        log::warning("Audio source pitch that is not a number ignored");
        return;
    }
    pitch_ = std::clamp(p, -3.f, 3.f);
}

void AudioSource::play() {
    if (!clip_) {
        log::warning("Audio source on " + gameObject().name() + " has no clip to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        log::warning("Audio source on " + gameObject().name() + " is switched off and cannot play");
        return;
    }
    playing_ = true;
    paused_ = false;
    // Backwards playback starts at the end.
    time_ = pitch_ < 0.f ? clip_->length() : 0.0;
    // Counts restarts too, so two plays of one clip can be told apart.
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::setTime(double seconds) {
    double length = clip_ ? clip_->length() : 0.0;
    time_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
}

bool AudioSource::audible(const AudioListener& listener) const {
    return isPlaying() && (ignoreListenerPause || !listener.paused());
}

float AudioSource::effectiveVolume(const AudioListener& listener) const {
    if (mute || !audible(listener)) return 0.f;
    return volume_ * (ignoreListenerVolume ? 1.f : listener.volume());
}

void AudioSource::advance(const AudioListener& listener, double realSeconds, double scaledSeconds) {
    if (!audible(listener) || !clip_) return;
    time_ += (followTimeScale ? scaledSeconds : realSeconds) * pitch_;
    const double length = clip_->length();
    if (loop && length > 0.0) {
        // fmod keeps the sign: in a 2 s clip 2.5 becomes 0.5, while -0.5 stays until adding the
        // length gives 1.5.
        time_ = std::fmod(time_, length);
        if (time_ < 0.0) time_ += length;
    } else if (time_ >= length || time_ < 0.0) {
        stop();
    }
}

void AudioSource::onEnable() {
    if (auto* listener = AudioListener::current()) {
        listener->add(*this);
        registered_ = true;
    }
    // Runs on each enable, from the start, since onDisable() rewound the position.
    if (playOnAwake && clip_) play();
}

void AudioSource::onDisable() {
    stop();
    if (registered_) {
        if (auto* listener = engine().findService<AudioListener>()) listener->remove(*this);
        registered_ = false;
    }
}

// The flag skips a second removal when onDisable() has already run.
void AudioSource::onDestroy() {
    if (registered_) {
        if (auto* listener = engine().findService<AudioListener>()) listener->remove(*this);
        registered_ = false;
    }
}

}  // namespace bl
