#include "platform/audio/sdl/clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace bl::clips {
namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

std::size_t frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }
float timeOf(std::size_t i) { return static_cast<float>(i) / kRate; }

// A small repeatable noise source (xorshift), so every run makes the same clips.
struct Noise {
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.f;
    }
};

void normalize(std::vector<float>& s, float peak) {
    float most = 0.f;
    for (float v : s) most = std::max(most, std::fabs(v));
    if (most > 0.f)
        for (float& v : s) v *= peak / most;
}

// Fades the first and last milliseconds of a one-shot so it starts and stops without a click.
void edges(std::vector<float>& s, double seconds = 0.004) {
    const std::size_t n = std::min(frames(seconds), s.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

float midiHz(int note) { return 440.f * std::exp2(static_cast<float>(note - 69) / 12.f); }

// A note with a quick attack and an exponential decay, added into s.
void pluck(std::vector<float>& s, double start, double length, float hz, float level, float decay, bool bright) {
    const std::size_t a = frames(start), n = frames(length);
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        const float t = timeOf(i);
        const float env = std::min(t / 0.005f, 1.f) * std::exp(-t * decay) * std::min(1.f, (timeOf(n) - t) / 0.01f);
        float v = std::sin(kTwoPi * hz * t);
        if (bright) v += 0.35f * std::sin(kTwoPi * 2.f * hz * t) + 0.15f * std::sin(kTwoPi * 3.f * hz * t);
        s[a + i] += v * env * level;
    }
}

void kick(std::vector<float>& s, double start, float level) {
    const std::size_t a = frames(start), n = frames(0.18);
    float phase = 0.f;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        const float t = timeOf(i);
        phase += kTwoPi * (45.f + 110.f * std::exp(-t * 30.f)) / kRate;
        s[a + i] += std::sin(phase) * std::exp(-t * 18.f) * level;
    }
}

void hat(std::vector<float>& s, double start, float level, Noise& noise) {
    const std::size_t a = frames(start), n = frames(0.05);
    float last = 0.f;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        const float w = noise.next();
        s[a + i] += (w - last) * 0.5f * std::exp(-timeOf(i) * 70.f) * level;  // a crude high pass
        last = w;
    }
}

// Chords as MIDI roots with a minor flag; each lasts one bar.
struct Chord {
    int root;
    bool minor;
};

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
            for (int k = 1; k <= 5; k += 2) v += std::sin(kTwoPi * hz * static_cast<float>(k) * t) / static_cast<float>(k);
        s[i] = std::tanh(v * 1.5f);
    }
    normalize(s, 0.7f);
    return AudioClip::make("Horn", std::move(s), kRate);
}

AudioClipRef makeSiren() {
    const double seconds = 2.0;
    const std::size_t n = frames(seconds);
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
    return AudioClip::make("Siren", std::move(s), kRate);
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

AudioClipRef makeMusic(const char* name, double bpm, const std::array<Chord, 4>& chords, bool driving) {
    const double beat = 60.0 / bpm, bar = 4.0 * beat;
    const std::size_t n = frames(4.0 * bar);
    std::vector<float> s(n, 0.f);
    Noise noise{0xBEEFu};
    for (int b = 0; b < 4; ++b) {
        const Chord c = chords[static_cast<std::size_t>(b)];
        const int third = c.minor ? 3 : 4;
        const double at = b * bar;
        // A pad of the chord for the whole bar.
        for (int interval : {0, third, 7})
            pluck(s, at, bar, midiHz(c.root + 12 + interval), 0.12f, 0.6f, false);
        // Bass on the beats (eighths when driving).
        const int bassSteps = driving ? 8 : 4;
        for (int k = 0; k < bassSteps; ++k)
            pluck(s, at + k * bar / bassSteps, bar / bassSteps, midiHz(c.root - 12 + (driving && k % 2 ? 12 : 0)),
                  0.35f, driving ? 9.f : 4.f, true);
        // An arpeggio in eighths over two octaves.
        const int arp[8] = {0, 7, 12, third + 12, 19, third + 12, 12, 7};
        for (int k = 0; k < 8; ++k)
            pluck(s, at + k * bar / 8.0, bar / 8.0, midiHz(c.root + 24 + arp[k]), driving ? 0.14f : 0.18f, 7.f, true);
        if (driving)
            for (int k = 0; k < 8; ++k) {
                if (k % 2 == 0) kick(s, at + k * bar / 8.0, 0.6f);
                hat(s, at + k * bar / 8.0 + bar / 16.0, 0.25f, noise);
            }
    }
    // The loop ends as it starts: the last notes' tails are cut short, never folded over.
    edges(s, 0.003);
    normalize(s, 0.6f);
    return AudioClip::make(name, std::move(s), kRate);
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
AudioClipRef menuMusic() {
    static const AudioClipRef clip = makeMusic("MenuMusic", 120.0, {{{48, false}, {45, true}, {41, false}, {43, false}}}, false);
    return clip;
}
AudioClipRef runMusic() {
    static const AudioClipRef clip = makeMusic("RunMusic", 140.0, {{{45, true}, {41, false}, {48, false}, {43, false}}}, true);
    return clip;
}

}  // namespace bl::clips
