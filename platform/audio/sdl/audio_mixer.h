#pragma once
// The mixer between the game's sources and the sound card. Once a frame the main thread
// submits the audible voices; the device's callback thread takes the latest submission under
// a short lock (a copy of at most kMaxVoices records, no allocation) and mixes from its own
// finer playback positions, so a sound plays smoothly between frames and only jumps when the
// game moved it (a restart, a seek).
//
// Gains arrive with the master volume, mute and global pause already applied by the listener
// (a paused source is simply not submitted), so the mixer adds panning, distance roll-off,
// pitch by resampling and looping, and the mix itself:
// - a bus per kind of sound (music, engine, effects, interface), each at the level kBusGain
//   sets, so the music sits under the effects and the engine under both whatever the scene;
// - the music ducked a few decibels under every one-shot effect (a hit, a near miss);
// - a few milliseconds' ramp at every voice's start and stop, and gain changes spread over the
//   buffer, so nothing starts, stops or jumps with a click;
// - a limiter on the sum that holds every sample under kCeiling: never full scale, never a
//   flat-topped clip.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

#include "platform/audio/audio_device.h"

namespace bl::audio {

/// Voices mixed at once; a busier frame keeps its loudest.
inline constexpr int kMaxVoices = 48;

/// Each kind's level in the mix, by AudioBus: the effects at full level, the music 5 dB
/// under them before the clips' own levels (which put it 7 to 11 dB under the effects while
/// they sound), the engine under the effects, taps as loud as an effect.
inline constexpr std::array<float, kAudioBusCount> kBusGain{0.56f, 0.55f, 1.f, 1.f};
/// How far the music dips under a one-shot effect (-4 dB), how long it stays down after the
/// effect starts and how fast it goes down and comes back.
inline constexpr float kDuckGain = 0.63f;
inline constexpr double kDuckHoldSeconds = 0.35;
inline constexpr double kDuckAttackSeconds = 0.03;
inline constexpr double kDuckReleaseSeconds = 0.45;
/// A voice's fade in when it starts (or comes back from being held) and out when it stops, by
/// bus: a few milliseconds for a sound, long enough for the music to fade in and out.
inline constexpr std::array<double, kAudioBusCount> kAttackSeconds{0.4, 0.005, 0.005, 0.005};
inline constexpr std::array<double, kAudioBusCount> kReleaseSeconds{0.3, 0.008, 0.008, 0.008};
/// A one-shot the game stops within this of its end ended by itself (a long frame ran past
/// it): it plays to its end instead of being cut off.
inline constexpr double kPlayOutSeconds = 0.25;
/// The limiter: no sample leaves louder than this (-1.2 dBFS); after a loud moment the level
/// comes back over about kLimiterReleaseSeconds.
inline constexpr float kCeiling = 0.87f;
inline constexpr double kLimiterReleaseSeconds = 0.15;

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
    /// The RMS a bus added to the last mix, before the limiter.
    float busLevel(AudioBus bus) const {
        return busLevel_[static_cast<std::size_t>(bus)].load(std::memory_order_relaxed);
    }
    /// The gain the music had at the end of the last mix: below 1 while it is ducked.
    float musicDuck() const { return duckOut_.load(std::memory_order_relaxed); }
    /// Plays only the buses in mask (bit 1 << bus; the rest mixed silently, in step), to
    /// measure one kind of sound in a capture; 0 plays every bus. Any thread.
    void setSolo(unsigned mask) { solo_.store(mask, std::memory_order_relaxed); }
    static constexpr unsigned bit(AudioBus bus) { return 1u << static_cast<unsigned>(bus); }
    /// The buses a list from the measuring script names ("music", "effects,interface": the
    /// names are music, engine, effects and interface); none when a name is none of them.
    static std::optional<unsigned> busesNamed(std::string_view list);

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
        AudioBus bus = AudioBus::Effects;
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
        AudioBus bus = AudioBus::Effects;
        float envelope = 0.f;        // the start and stop ramp, 0 to 1
        double lastReported = -1.0;  // clip frames, as the game last said
        bool frozen = false;         // the game holds it still (a time-scaled sound at time scale 0)
        bool finished = false;       // a one-shot that reached its end, kept until the game lets go
        bool leaving = false;        // no longer submitted: ramps to silence, then goes
        bool playingOut = false;     // a one-shot the game let go of at its end: plays to it
    };
    struct Heard {
        const AudioClip* clip = nullptr;  // compared, never read: it may be gone by then
        float level = 0.f;
    };

    void takeSubmission();
    void reconcile(const Incoming& in);
    /// Returns the RMS of what the voice added. busFrom and busTo are its bus's gain at the
    /// buffer's start and end.
    float mixVoice(Voice& v, std::span<float> out, float busFrom, float busTo);
    void limitInPlace(std::span<float> out);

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
    bool duckStarted_ = false;     // a one-shot effect started in this buffer
    double duckHoldFrames_ = 0.0;  // output frames the music stays down
    float duck_ = 1.f;             // the music's ducking gain now
    float limiterGain_ = 1.f;

    std::atomic<unsigned> solo_{0};
    std::atomic<float> duckOut_{1.f};
    std::array<std::atomic<float>, kAudioBusCount> busLevel_{};
};

}  // namespace bl::audio
