#pragma once
// The mixer between the game's sources and the sound card. Once a frame the main thread
// submits the audible voices; the device's callback thread takes the latest submission under
// a short lock (a copy of at most kMaxVoices records, no allocation) and mixes from its own
// finer playback positions, so a sound plays smoothly between frames and only jumps when the
// game moved it (a restart, a seek).
//
// Gains arrive with the master volume, mute and global pause already applied by the listener
// (a paused source is simply not submitted), so the mixer only adds panning, distance roll-off,
// pitch by resampling, looping and short gain ramps that keep changes from clicking. A soft
// limiter on the sum keeps a crash over the music from clipping hard.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "platform/audio/audio_device.h"

namespace bl::audio {

/// Voices mixed at once; a busier frame keeps its loudest.
inline constexpr int kMaxVoices = 48;

class AudioMixer : public AudioDevice {
public:
    /// Output is interleaved stereo float at outputRate.
    explicit AudioMixer(int outputRate = 44100);

    int outputRate() const { return outputRate_; }

    /// Main thread: the voices audible this frame.
    void submit(std::span<const AudioVoice> voices, Vec3 listenerPosition, Quat listenerRotation) override;

    /// Any thread (the device callback): mixes out.size() / 2 stereo frames into out,
    /// overwriting it.
    void mix(std::span<float> out);

    /// Voices the last mix played (tests, the debug overlay).
    int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
    /// Stereo frames mixed so far.
    std::int64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }
    /// The loudest sample of the last mix, 0 to 1: what the sound card was last given.
    float peakLevel() const { return peakLevel_.load(std::memory_order_relaxed); }
    /// The root mean square of the last mix, both channels: how loud it sounded.
    float rmsLevel() const { return rmsLevel_.load(std::memory_order_relaxed); }
    /// How loud the clip was in the last mix (the RMS it added, before the limiter), 0 when it
    /// was not heard: what lets a test or the debug overlay tell that a sound was played.
    float heardLevel(const AudioClip* clip) const;

private:
    struct Incoming {
        const void* sourceId = nullptr;
        int playCount = 0;
        AudioClipRef clip;
        double time = 0.0;
        float left = 0.f;  // gain with panning and roll-off
        float right = 0.f;
        float pitch = 1.f;
        bool loop = false;
    };
    struct Voice {
        const void* sourceId = nullptr;
        int playCount = 0;
        AudioClipRef clip;
        double position = 0.0;  // clip frames
        float left = 0.f, right = 0.f;
        float targetLeft = 0.f, targetRight = 0.f;
        float pitch = 1.f;
        bool loop = false;
        double lastReported = -1.0;  // clip frames, as the game last said
        bool frozen = false;         // the game holds it still (a time-scaled sound at time scale 0)
        bool finished = false;       // a one-shot that reached its end, kept until the game lets go
        bool leaving = false;        // no longer submitted: ramps to silence, then goes
    };
    struct Heard {
        const AudioClip* clip = nullptr;  // compared, never read: it may be gone by then
        float level = 0.f;
    };

    void takeSubmission();
    void reconcile(const Incoming& in);
    /// Returns the RMS of what the voice added.
    float mixVoice(Voice& v, std::span<float> out);

    const int outputRate_;

    // Main thread.
    std::array<Incoming, kMaxVoices> staging_{};

    // Shared, under mutex_.
    mutable std::mutex mutex_;
    std::array<Incoming, kMaxVoices> pending_{};
    int pendingCount_ = 0;
    bool pendingFresh_ = false;
    std::array<Heard, kMaxVoices> heard_{};
    int heardCount_ = 0;

    // Mixing thread.
    std::array<Incoming, kMaxVoices> taken_{};
    int takenCount_ = 0;
    std::array<Voice, kMaxVoices> voices_{};
    int voiceCount_ = 0;

    std::atomic<int> activeVoices_{0};
    std::atomic<std::int64_t> framesMixed_{0};
    std::atomic<float> peakLevel_{0.f};
    std::atomic<float> rmsLevel_{0.f};
    std::array<Heard, kMaxVoices> mixedHeard_{};
};

}  // namespace bl::audio
