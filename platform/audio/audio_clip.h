#pragma once
// Sound data: mono or interleaved stereo float samples at a sample rate. Clips are shared,
// read-only, between every source that plays them (and the mixer thread), so they are held by
// shared pointer to const. The generators make the game's sounds in code (an engine hum, a
// horn, crash noise) until recorded sounds are shipped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bl {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = 44100, int channels = 1);

    const std::string& name() const { return name_; }
    /// The samples; a lazy clip makes them here the first time (any thread may ask first).
    const std::vector<float>& samples() const {
        if (maker_) std::call_once(*made_, [this] { makeNow(); });
        return samples_;
    }
    /// Whether samples() returns at once: always for a clip made whole, for a lazy one once
    /// it has been made.
    bool ready() const { return !maker_ || ready_->load(std::memory_order_acquire); }
    /// Starts making a lazy clip's samples on a thread of its own, once (at once where there
    /// are no threads); ready() tells when they are there. Nothing for a clip already made.
    static void makeInBackground(const AudioClipRef& clip);
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    /// Sample frames (one sample per channel each).
    std::int64_t frames() const { return frames_; }
    /// Seconds at pitch 1.
    double length() const { return length_; }

    static AudioClipRef make(std::string name, std::vector<float> samples, int sampleRate = 44100, int channels = 1);
    /// A mono clip of `frames` frames whose samples are made by `maker` the first time they are
    /// read: long music made in code costs nothing in a run that never plays it (headless) and
    /// can be made off the start path. The maker's result is cut or padded to `frames`.
    static AudioClipRef lazy(std::string name, std::int64_t frames, int sampleRate,
                             std::function<std::vector<float>()> maker);

    // Generators. Lengths are seconds; amplitude is 0 to 1.
    static AudioClipRef tone(std::string name, float frequencyHz, double seconds, float amplitude = 0.5f,
                             int sampleRate = 22050);
    /// A horn: two detuned square-ish tones, with short fades so it does not click.
    static AudioClipRef horn(std::string name, float frequencyHz, double seconds, int sampleRate = 22050);
    /// White noise from a fixed seed (the same seed gives the same clip).
    static AudioClipRef noise(std::string name, double seconds, float amplitude = 0.5f, std::uint32_t seed = 1,
                              int sampleRate = 22050);
    static AudioClipRef silence(std::string name, double seconds, int sampleRate = 22050);

private:
    void makeNow() const;

    std::string name_;
    mutable std::vector<float> samples_;
    std::function<std::vector<float>()> maker_;
    std::unique_ptr<std::once_flag> made_;
    std::unique_ptr<std::atomic<bool>> ready_;
    std::unique_ptr<std::once_flag> started_;
    int sampleRate_;
    int channels_;
    std::int64_t frames_;
    double length_;
};

}  // namespace bl
