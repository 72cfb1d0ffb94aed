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
    std::vector<float> s(n + frames(0.1));
    Noise noise{0x1234567u};
    float rumble = 0.f;
    // A 36 Hz crank with its harmonics, the even ones (the cylinders' firing) the strongest.
    // Whole cycles in the second, so the hum loops seamlessly; the harmonics up to 500 Hz keep
    // it audible on a phone's speaker, which plays nothing of the fundamental.
    constexpr int kHarmonics = 14;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        float v = 0.f;
        for (int k = 1; k <= kHarmonics; ++k) {
            const auto kf = static_cast<float>(k);
            const float level = (k % 2 == 0 ? 1.f : 0.55f) / std::pow(kf, 0.75f);
            v += level * std::sin(kTwoPi * 36.f * kf * t + 0.7f * kf * kf);
        }
        // The firing is not quite even: a lope at half the firing rate.
        v *= 0.8f + 0.2f * std::sin(kTwoPi * 18.f * t);
        rumble += (noise.next() - rumble) * 0.08f;
        s[i] = std::tanh(0.6f * v + rumble * 1.2f);
    }
    closeLoop(s, n);
    // Quieter than the other loops: it plays all the time, under the music.
    normalize(s, 0.48f);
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

AudioClipRef makeSkid() {
    const std::size_t n = frames(1.0);
    std::vector<float> s(n + frames(0.1));
    Noise noise{0x5EEDu};
    BandPass hiss;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // Rubber squeals near 1.1 kHz and never holds its note: a quick vibrato and a slow
        // wobble of level, both in whole cycles of the second.
        const float p = kTwoPi * 1100.f * t + 9.f * std::sin(kTwoPi * 5.f * t) + 3.f * std::sin(kTwoPi * 13.f * t);
        float v = std::sin(p) + 0.35f * std::sin(2.f * p) + 0.12f * std::sin(3.f * p);
        v *= 0.7f + 0.3f * std::sin(kTwoPi * 3.f * t);
        s[i] = 0.6f * v + 2.5f * hiss.next(noise.next(), 1600.f, 2.f);
    }
    closeLoop(s, n);
    normalize(s, 0.7f);
    return AudioClip::make("TyreSkid", std::move(s), kRate);
}

AudioClipRef makeWind() {
    const double seconds = 3.0;
    const std::size_t n = frames(seconds);
    std::vector<float> s(n + frames(0.25));
    Noise noise{0xA11u};
    BandPass body, whistle;
    float low = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float w = noise.next();
        low += (w - low) * 0.04f;
        // Gusts in whole cycles of the loop, so the loop closes on the same gust.
        const auto cycle = static_cast<float>(seconds);
        const float gust = 0.7f + 0.2f * std::sin(kTwoPi * t / cycle) + 0.1f * std::sin(kTwoPi * 4.f * t / cycle + 1.f);
        s[i] = gust * (1.5f * low + body.next(w, 450.f, 0.8f) + 0.25f * whistle.next(w, 1800.f, 4.f));
    }
    closeLoop(s, n);
    normalize(s, 0.7f);
    return AudioClip::make("Wind", std::move(s), kRate);
}

AudioClipRef makeRoadside() {
    const double seconds = 4.0;
    const std::size_t n = frames(seconds);
    std::vector<float> s(n + frames(0.3));
    Noise noise{0x40ADu};
    float low = 0.f, lower = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float w = noise.next();
        low += (w - low) * 0.03f;
        lower += (low - lower) * 0.03f;
        // Traffic far off on other roads, swelling and passing twice in the loop.
        const auto cycle = static_cast<float>(seconds);
        const float swell =
            0.6f + 0.25f * std::sin(kTwoPi * 2.f * t / cycle) + 0.15f * std::sin(kTwoPi * 3.f * t / cycle);
        s[i] = swell * (3.f * lower + 0.6f * low);
    }
    closeLoop(s, n);
    normalize(s, 0.6f);
    return AudioClip::make("Roadside", std::move(s), kRate);
}

AudioClipRef makeWhoosh() {
    const double seconds = 0.6;
    std::vector<float> s(frames(seconds));
    Noise noise{0x0B5u};
    BandPass air, body;
    constexpr float kPass = 0.2f;  // when the car beside us is level with our ears
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // Rising as it comes, falling as it goes: the whoosh of a car passed close at speed.
        const float sweep = t < kPass ? t / kPass : std::exp(-(t - kPass) * 5.f);
        const float hz = 350.f + 2300.f * sweep * sweep;
        const float env = t < kPass ? (t / kPass) * (t / kPass) : std::exp(-(t - kPass) * 9.f);
        const float w = noise.next();
        s[i] = env * (air.next(w, hz, 1.6f) + 0.6f * body.next(w, hz * 0.4f, 1.f));
    }
    edges(s);
    normalize(s, 0.8f);
    return AudioClip::make("NearMissWhoosh", std::move(s), kRate);
}

AudioClipRef makeImpact() {
    std::vector<float> s(frames(0.45));
    Noise noise{0xD3Au};
    float low = 0.f, phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // A thud of the body falling in pitch, the crunch of panels and one clank.
        phase += kTwoPi * (55.f + 70.f * std::exp(-t * 25.f)) / kRate;
        const float w = noise.next();
        low += (w - low) * 0.2f;
        float v = std::sin(phase) * std::exp(-t * 11.f) * 1.2f + low * 2.f * std::exp(-t * 14.f) +
                  w * 0.5f * std::exp(-t * 30.f) + 0.3f * std::sin(kTwoPi * 587.f * t) * std::exp(-t * 18.f);
        s[i] = std::tanh(v * 1.3f);
    }
    edges(s, 0.002);
    normalize(s, 0.85f);
    return AudioClip::make("Impact", std::move(s), kRate);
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
AudioClipRef tyreSkid() {
    static const AudioClipRef clip = makeSkid();
    return clip;
}
AudioClipRef wind() {
    static const AudioClipRef clip = makeWind();
    return clip;
}
AudioClipRef roadside() {
    static const AudioClipRef clip = makeRoadside();
    return clip;
}
AudioClipRef nearMissWhoosh() {
    static const AudioClipRef clip = makeWhoosh();
    return clip;
}
AudioClipRef impact() {
    static const AudioClipRef clip = makeImpact();
    return clip;
}
AudioClipRef nearMissChime() {
    static const AudioClipRef clip = makeChime();
    return clip;
}

}  // namespace bl::sounds
