#include "scenes/sounds.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "scenes/synth.h"

namespace bl::sounds {
namespace {

using namespace synth;

AudioClipRef makeEngine() {
    const std::size_t n = frames(1.0);
    std::vector<float> s(n);
    Noise noise{0x1234567u};
    float rumble = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = timeOf(i);
        // Whole cycles in the second, so the loop is seamless: a 40 Hz hum, its harmonics and
        // the firing beat at 20 Hz.
        float v = 0.5f * std::sin(kTwoPi * 40.f * t) + 0.32f * std::sin(kTwoPi * 80.f * t + 0.4f) +
                  0.2f * std::sin(kTwoPi * 120.f * t + 1.1f) + 0.12f * std::sin(kTwoPi * 200.f * t + 2.f);
        v *= 0.7f + 0.3f * std::sin(kTwoPi * 20.f * t);
        rumble += (noise.next() - rumble) * 0.05f;
        s[i] = v + rumble * 0.8f;
    }
    normalize(s, 0.7f);
    return AudioClip::make("EngineLoop", std::move(s), kRate);
}

AudioClipRef makeHorn() {
    const std::size_t n = frames(0.5);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = timeOf(i);
        float v = 0.f;
        // 400 and 500 Hz, a major third: whole cycles in half a second.
        for (float hz : {400.f, 500.f})
            for (int k = 1; k <= 5; k += 2)
                v += std::sin(kTwoPi * hz * static_cast<float>(k) * t) / static_cast<float>(k);
        s[i] = std::tanh(v * 1.5f);
    }
    normalize(s, 0.7f);
    return AudioClip::make("Horn", std::move(s), kRate);
}

std::vector<float> sirenSamples(std::size_t n) {
    // The sweep's phase over the loop, rounded to whole cycles so the loop closes.
    auto hzAt = [](float t) { return 950.f + 350.f * std::sin(kTwoPi * t / 2.f - std::numbers::pi_v<float> / 2.f); };
    double cycles = 0.0;
    for (std::size_t i = 0; i < n; ++i) cycles += hzAt(timeOf(i)) / kRate;
    const double fit = std::round(cycles) / cycles;
    std::vector<float> s(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        phase += hzAt(timeOf(i)) * fit / kRate;
        const auto p = static_cast<float>(kTwoPi * std::fmod(phase, 1.0));
        s[i] = std::sin(p) + 0.3f * std::sin(2.f * p) + 0.1f * std::sin(3.f * p);
    }
    normalize(s, 0.6f);
    return s;
}

AudioClipRef makeSiren() {
    // Made the first time it sounds: the run's settings hold it from the start, and two seconds
    // of sweep were a third of the start-up's own work.
    const std::size_t n = frames(2.0);
    return AudioClip::lazy("Siren", static_cast<std::int64_t>(n), kRate, [n] { return sirenSamples(n); });
}

AudioClipRef makeCrash() {
    const std::size_t n = frames(0.9);
    std::vector<float> s(n);
    Noise noise{0xC0FFEEu};
    float low = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = timeOf(i);
        const float w = noise.next();
        low += (w - low) * 0.15f;
        float v = low * 2.5f * std::exp(-t * 6.f) + w * 0.6f * std::exp(-t * 14.f);
        // Clanks of bent metal, out of tune with each other.
        for (auto [hz, d] : std::array<std::pair<float, float>, 3>{{{317.f, 9.f}, {743.f, 12.f}, {1231.f, 16.f}}})
            v += 0.25f * std::sin(kTwoPi * hz * t) * std::exp(-t * d);
        s[i] = std::tanh(v * 1.4f);
    }
    edges(s, 0.002);
    normalize(s, 0.85f);
    return AudioClip::make("Crash", std::move(s), kRate);
}

AudioClipRef makeChime() {
    std::vector<float> s(frames(0.45));
    pluck(s, 0.0, 0.45, midiHz(88), 0.6f, 9.f, true);   // E6
    pluck(s, 0.09, 0.36, midiHz(95), 0.6f, 9.f, true);  // B6
    edges(s);
    normalize(s, 0.75f);
    return AudioClip::make("NearMiss", std::move(s), kRate);
}

}  // namespace

AudioClipRef engineLoop() {
    static const AudioClipRef clip = makeEngine();
    return clip;
}
AudioClipRef horn() {
    static const AudioClipRef clip = makeHorn();
    return clip;
}
AudioClipRef siren() {
    static const AudioClipRef clip = makeSiren();
    return clip;
}
AudioClipRef crash() {
    static const AudioClipRef clip = makeCrash();
    return clip;
}
AudioClipRef nearMissChime() {
    static const AudioClipRef clip = makeChime();
    return clip;
}

}  // namespace bl::sounds
