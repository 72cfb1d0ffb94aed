/*
 * Builds clips in two ways. The generators fill a mono sample vector on the caller's thread, fade
 * its ends unless it is silence, and pass it to make(); lazy() fixes the frame count and length
 * first and leaves the samples to a maker. The first samples() call, from a reader or from the
 * thread makeInBackground() starts, runs makeNow() once. After that ready() is true and the
 * samples no longer change.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>

#include "platform/engine/log.h"

namespace bl {
namespace {
std::size_t sampleCount(double seconds, int sampleRate) {
    // A NaN, infinite, zero or negative length gives an empty clip; llround has no usable result
    // for NaN.
    if (!std::isfinite(seconds) || seconds <= 0.0) return 0;
    // Ten minutes is far beyond any clip the game makes; a bigger ask is a typo.
    seconds = std::min(seconds, 600.0);
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

int checkedRate(int sampleRate) {
    if (sampleRate < 1000 || sampleRate > 192000) {
        log::warning("Sample rate " + std::to_string(sampleRate) + " out of range; using 22050");
        return 22050;
    }
    return sampleRate;
}

// Short ramps at both ends so a generated clip starts and stops without a click.
void fadeEnds(std::vector<float>& s, int sampleRate) {
    // At 22050 Hz the ramp is 110 samples, about 5 ms. The cap at half the clip keeps the two
    // ramps from overlapping, and a clip of 0 or 1 samples gets ramp 0, so the loop and its
    // division are skipped.
    std::size_t ramp = std::min<std::size_t>(static_cast<std::size_t>(sampleRate / 200), s.size() / 2);
    for (std::size_t i = 0; i < ramp; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(ramp);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(checkedRate(sampleRate)), channels_(channels) {
    if (channels_ < 1 || channels_ > 2) {
        log::warning("Clip " + name_ + ": " + std::to_string(channels_) + " channels; read as mono");
        channels_ = 1;
    }
    // Integer division leaves out an unpaired last sample: 5 stereo samples count as 2 frames. It
    // has to follow the channel check, or 0 channels would divide by zero.
    frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
    length_ = static_cast<double>(frames_) / sampleRate_;
}

AudioClipRef AudioClip::make(std::string name, std::vector<float> samples, int sampleRate, int channels) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate, channels);
}

AudioClipRef AudioClip::lazy(std::string name, std::int64_t frames, int sampleRate,
                             std::function<std::vector<float>()> maker) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, sampleRate, 1);
    clip->frames_ = std::max<std::int64_t>(0, frames);
    clip->length_ = static_cast<double>(clip->frames_) / clip->sampleRate_;
    clip->maker_ = std::move(maker);
    // Only lazy clips own these three; samples() and ready() test maker_ before dereferencing
    // them.
    clip->made_ = std::make_unique<std::once_flag>();
    clip->ready_ = std::make_unique<std::atomic<bool>>(false);
    clip->started_ = std::make_unique<std::once_flag>();
    return clip;
}

void AudioClip::makeInBackground(const AudioClipRef& clip) {
    if (!clip || clip->ready()) return;
    // started_ limits this to one thread, while made_ inside samples() covers the making itself,
    // so a reader that asks meanwhile waits for the result instead of making it twice.
    std::call_once(*clip->started_, [&clip] {
#ifdef __EMSCRIPTEN__
        clip->samples();
#else
        // The thread holds the clip, so it outlives every other owner while it is made.
        std::thread([held = clip] { held->samples(); }).detach();
#endif
    });
}

void AudioClip::makeNow() const {
    samples_ = maker_();
    // Resized before ready_ is set, so a thread that sees ready() true, through its acquire load,
    // finds exactly frames_ samples.
    samples_.resize(static_cast<std::size_t>(frames_));
    ready_->store(true, std::memory_order_release);
}

AudioClipRef AudioClip::tone(std::string name, float frequencyHz, double seconds, float amplitude, int sampleRate) {
    // Checked before the count is taken, so the count, the pitch and the clip use the same rate.
    sampleRate = checkedRate(sampleRate);
    std::vector<float> s(sampleCount(seconds, sampleRate));
    amplitude = std::clamp(amplitude, 0.f, 1.f);
    const double w = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(w * static_cast<double>(i)));
    fadeEnds(s, sampleRate);
    return make(std::move(name), std::move(s), sampleRate);
}

AudioClipRef AudioClip::horn(std::string name, float frequencyHz, double seconds, int sampleRate) {
    sampleRate = checkedRate(sampleRate);
    std::vector<float> s(sampleCount(seconds, sampleRate));
    const double w1 = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    const double w2 = w1 * 1.26;  // roughly a major third: the two-note car horn
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i);
        // Soft-clipped sines sound like a horn's buzz without aliasing like a true square.
        double v = std::tanh(3.0 * std::sin(w1 * t)) + std::tanh(3.0 * std::sin(w2 * t));
        // Each tanh stays within -1 to 1, so the sum stays within -2 to 2 and the sample within
        // -0.5 to 0.5.
        s[i] = static_cast<float>(0.25 * v);
    }
    fadeEnds(s, sampleRate);
    return make(std::move(name), std::move(s), sampleRate);
}

AudioClipRef AudioClip::noise(std::string name, double seconds, float amplitude, std::uint32_t seed, int sampleRate) {
    sampleRate = checkedRate(sampleRate);
    std::vector<float> s(sampleCount(seconds, sampleRate));
    amplitude = std::clamp(amplitude, 0.f, 1.f);
    std::minstd_rand rng(seed);
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    for (float& v : s) v = amplitude * dist(rng);
    fadeEnds(s, sampleRate);
    return make(std::move(name), std::move(s), sampleRate);
}

AudioClipRef AudioClip::silence(std::string name, double seconds, int sampleRate) {
    sampleRate = checkedRate(sampleRate);
    return make(std::move(name), std::vector<float>(sampleCount(seconds, sampleRate), 0.f), sampleRate);
}

}  // namespace bl
