#include "scenes/sounds.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "scenes/synth.h"

namespace bl::sounds {
namespace {

using namespace synth;

// An engine loop of one second (whole cycles of the crank, so it loops seamlessly): the
// crank's harmonics, the even ones (the cylinders' firing) the strongest, a lope at half the
// firing rate and a rumble of noise. The harmonics up to a few hundred hertz keep it audible on
// a phone's speaker, which plays nothing of the fundamental. `bright` tilts the harmonics up
// (the engine under load, high in its revs), `rasp` adds the bark of a hard-worked exhaust,
// `clatter` a diesel's knock, `whine` a turbo's whistle.
struct EngineRecipe {
    float crankHz;
    float bright;
    float rasp;
    float clatter;
    float whine;
    std::uint32_t seed;
    float level;
};

std::vector<float> makeEngine(const EngineRecipe& r) {
    const std::size_t n = frames(1.0);
    std::vector<float> s(n + frames(0.1));
    Noise noise{r.seed};
    BandPass knock;
    float rumble = 0.f;
    constexpr int kHarmonics = 18;
    std::array<float, kHarmonics> levels{};
    for (int k = 1; k <= kHarmonics; ++k)
        levels[static_cast<std::size_t>(k - 1)] =
            (k % 2 == 0 ? 1.f : 0.55f) / std::pow(static_cast<float>(k), 0.95f - 0.6f * r.bright);
    const float firing = 2.f * r.crankHz;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        float v = 0.f;
        for (int k = 1; k <= kHarmonics; ++k) {
            const auto kf = static_cast<float>(k);
            if (r.crankHz * kf > 4000.f) break;
            v += levels[static_cast<std::size_t>(k - 1)] * std::sin(kTwoPi * r.crankHz * kf * t + 0.7f * kf * kf);
        }
        v *= 0.8f + 0.2f * std::sin(kTwoPi * r.crankHz * 0.5f * t);
        const float w = noise.next();
        rumble += (w - rumble) * 0.08f;
        // Each firing a short burst: the bark and the knock ride on it.
        const float pulse = std::pow(0.5f + 0.5f * std::cos(kTwoPi * firing * t), 6.f);
        float x = 0.6f * v + rumble * 1.2f + r.rasp * pulse * w;
        x += r.clatter * pulse * knock.next(w, 2200.f, 3.f) * 3.f;
        x += r.whine * std::sin(kTwoPi * 2400.f * t);
        s[i] = std::tanh(x * (1.f + r.rasp));
    }
    closeLoop(s, n);
    // Quieter than the other loops: it plays all the time, under the music.
    normalize(s, r.level);
    return s;
}

// The three engines of the garage's vehicles, low and high: a bus's slow diesel, a van's
// quicker one and a car's petrol six.
constexpr EngineRecipe kEngines[3][2] = {
    {{30.f, 0.f, 0.1f, 0.25f, 0.f, 0x1234567u, 0.48f}, {30.f, 0.7f, 0.35f, 0.35f, 0.04f, 0x2345671u, 0.48f}},
    {{42.f, 0.1f, 0.15f, 0.12f, 0.f, 0x3456712u, 0.48f}, {42.f, 0.75f, 0.45f, 0.15f, 0.03f, 0x4567123u, 0.48f}},
    {{58.f, 0.25f, 0.2f, 0.f, 0.f, 0x5671234u, 0.48f}, {58.f, 0.9f, 0.7f, 0.f, 0.f, 0x6712345u, 0.48f}},
};

AudioClipRef engineClip(EngineVoice voice, bool high) {
    static const std::array<AudioClipRef, 6> clips = [] {
        std::array<AudioClipRef, 6> out;
        const char* names[] = {"EngineBusLow",  "EngineBusHigh", "EngineVanLow",
                               "EngineVanHigh", "EngineCarLow",  "EngineCarHigh"};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const EngineRecipe r = kEngines[i / 2][i % 2];
            out[i] =
                AudioClip::lazy(names[i], static_cast<std::int64_t>(frames(1.0)), kRate, [r] { return makeEngine(r); });
        }
        return out;
    }();
    return clips[static_cast<std::size_t>(voice) * 2 + (high ? 1 : 0)];
}

std::vector<float> makeHorn() {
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
    return s;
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

std::vector<float> makeCrash() {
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
    edges(s, 0.004);
    normalize(s, 0.85f);
    return s;
}

AudioClipRef makeChime() {
    std::vector<float> s(frames(0.45));
    pluck(s, 0.0, 0.45, midiHz(88), 0.6f, 9.f, true);   // E6
    pluck(s, 0.09, 0.36, midiHz(95), 0.6f, 9.f, true);  // B6
    edges(s);
    normalize(s, 0.75f);
    return AudioClip::make("NearMiss", std::move(s), kRate);
}

std::vector<float> makeSkid() {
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
    return s;
}

std::vector<float> makeWind() {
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
    return s;
}

std::vector<float> makeRoadside() {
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
    return s;
}

std::vector<float> makeWhoosh() {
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
    return s;
}

std::vector<float> makeImpact() {
    std::vector<float> s(frames(0.45));
    Noise noise{0xD3Au};
    float low = 0.f, phase = 0.f, crunch = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // A thud of the body falling in pitch, the crunch of panels and one clank.
        phase += kTwoPi * (55.f + 70.f * std::exp(-t * 25.f)) / kRate;
        const float w = noise.next();
        low += (w - low) * 0.2f;
        crunch += (w - crunch) * 0.6f;
        float v = std::sin(phase) * std::exp(-t * 11.f) * 1.2f + low * 2.f * std::exp(-t * 14.f) +
                  crunch * 0.5f * std::exp(-t * 30.f) + 0.3f * std::sin(kTwoPi * 587.f * t) * std::exp(-t * 18.f);
        s[i] = std::tanh(v * 1.3f);
    }
    edges(s, 0.004);
    normalize(s, 0.85f);
    return s;
}

std::vector<float> makeTap() {
    // A rounded wooden tock, short enough to sit on every tap without tiring, full enough to be
    // heard over the music on a phone's speaker.
    std::vector<float> s(frames(0.1));
    note(s, 0.0, 0.1, 1320.f, 0.6f, 0.002, 16.0, {1.f, 0.f, 0.25f});
    note(s, 0.0, 0.1, 660.f, 0.6f, 0.002, 20.0, {1.f, 0.3f});
    for (float& v : s) v = std::tanh(1.8f * v);
    edges(s, 0.003);
    normalize(s, 0.85f);
    return s;
}

std::vector<float> makeBeep(float hz, double seconds) {
    std::vector<float> s(frames(seconds));
    note(s, 0.0, seconds, hz, 0.6f, 0.004, 2.5, {1.f, 0.3f, 0.12f, 0.05f});
    edges(s, 0.004);
    normalize(s, 0.7f);
    return s;
}
std::vector<float> makeCountBeep() { return makeBeep(880.f, 0.18); }
std::vector<float> makeGoBeep() { return makeBeep(1760.f, 0.5); }

// Made the first time they are heard (or by the window's warm-up), never while the vehicles
// register at start-up: together they are seconds of samples.
AudioClipRef lazyClip(const char* name, double seconds, std::vector<float> (*make)()) {
    return AudioClip::lazy(name, static_cast<std::int64_t>(frames(seconds)), kRate, make);
}

}  // namespace

AudioClipRef engineLoop() { return engineClip(EngineVoice::Bus, false); }
AudioClipRef engineLow(EngineVoice voice) { return engineClip(voice, false); }
AudioClipRef engineHigh(EngineVoice voice) { return engineClip(voice, true); }

EngineVoice engineVoiceFor(float massKg) {
    if (massKg >= 7000.f) return EngineVoice::Bus;
    if (massKg >= 2500.f) return EngineVoice::Van;
    return EngineVoice::Car;
}
AudioClipRef horn() {
    static const AudioClipRef clip = lazyClip("Horn", 0.5, makeHorn);
    return clip;
}
AudioClipRef siren() {
    static const AudioClipRef clip = makeSiren();
    return clip;
}
AudioClipRef crash() {
    static const AudioClipRef clip = lazyClip("Crash", 0.9, makeCrash);
    return clip;
}
AudioClipRef tyreSkid() {
    static const AudioClipRef clip = lazyClip("TyreSkid", 1.0, makeSkid);
    return clip;
}
AudioClipRef wind() {
    static const AudioClipRef clip = lazyClip("Wind", 3.0, makeWind);
    return clip;
}
AudioClipRef roadside() {
    static const AudioClipRef clip = lazyClip("Roadside", 4.0, makeRoadside);
    return clip;
}
AudioClipRef nearMissWhoosh() {
    static const AudioClipRef clip = lazyClip("NearMissWhoosh", 0.6, makeWhoosh);
    return clip;
}
AudioClipRef impact() {
    static const AudioClipRef clip = lazyClip("Impact", 0.45, makeImpact);
    return clip;
}
AudioClipRef nearMissChime() {
    static const AudioClipRef clip = makeChime();
    return clip;
}

AudioClipRef uiTap() {
    static const AudioClipRef clip = lazyClip("UiTap", 0.1, makeTap);
    return clip;
}
AudioClipRef countdownBeep() {
    static const AudioClipRef clip = lazyClip("CountdownBeep", 0.18, makeCountBeep);
    return clip;
}
AudioClipRef countdownGo() {
    static const AudioClipRef clip = lazyClip("CountdownGo", 0.5, makeGoBeep);
    return clip;
}

std::array<AudioClipRef, 18> all() {
    return {engineLow(EngineVoice::Bus),
            engineHigh(EngineVoice::Bus),
            engineLow(EngineVoice::Van),
            engineHigh(EngineVoice::Van),
            engineLow(EngineVoice::Car),
            engineHigh(EngineVoice::Car),
            horn(),
            siren(),
            crash(),
            nearMissChime(),
            tyreSkid(),
            wind(),
            roadside(),
            nearMissWhoosh(),
            impact(),
            uiTap(),
            countdownBeep(),
            countdownGo()};
}

}  // namespace bl::sounds
