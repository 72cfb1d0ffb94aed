#pragma once
// The small synthesiser the game's sounds and music are made with until recordings ship:
// mono at one rate, notes added into a buffer, and the fades that keep clips from clicking.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace bl::synth {

inline constexpr int kRate = 22050;
inline constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

inline std::size_t frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }
inline float timeOf(std::size_t i) { return static_cast<float>(i) / kRate; }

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

inline void normalize(std::vector<float>& s, float peak) {
    float most = 0.f;
    for (float v : s) most = std::max(most, std::fabs(v));
    if (most > 0.f)
        for (float& v : s) v *= peak / most;
}

// Sets a clip's loudness rather than its peak, so clips that are played in turn (the music
// tracks) sound equally loud: scaled to the RMS asked for, then the rare peaks above `peak`
// (a kick drum's) rounded off instead of setting the level of everything else.
inline void level(std::vector<float>& s, float rms, float peak) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    if (s.empty() || sum <= 0.0) return;
    const auto gain = static_cast<float>(rms / std::sqrt(sum / static_cast<double>(s.size())));
    for (float& v : s) v = peak * std::tanh(v * gain / peak);
}

// Fades the first and last milliseconds of a one-shot so it starts and stops without a click.
inline void edges(std::vector<float>& s, double seconds = 0.004) {
    const std::size_t n = std::min(frames(seconds), s.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Makes a loop of the first `loop` samples of s, which holds `loop` plus an overlap: the
// overlap is cross-faded into the start, so a noise, which never meets itself, loops without
// a click. s is cut to `loop` samples.
inline void closeLoop(std::vector<float>& s, std::size_t loop) {
    const std::size_t overlap = s.size() > loop ? std::min(s.size() - loop, loop) : 0;
    for (std::size_t i = 0; i < overlap; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(overlap);
        s[i] = s[i] * g + s[loop + i] * (1.f - g);
    }
    s.resize(loop);
}

// A two-pole resonant band pass (a state-variable filter): hz is its centre, q how narrow.
struct BandPass {
    float low = 0.f, band = 0.f;
    float next(float in, float hz, float q) {
        const float f = 2.f * std::sin(std::numbers::pi_v<float> * std::min(hz, kRate / 6.f) / kRate);
        low += f * band;
        const float high = in - low - band / q;
        band += f * high;
        return band;
    }
};

inline float midiHz(int note) { return 440.f * std::exp2(static_cast<float>(note - 69) / 12.f); }

// A note with a quick attack and an exponential decay, added into s.
inline void pluck(std::vector<float>& s, double start, double length, float hz, float level, float decay, bool bright) {
    const std::size_t a = frames(start), n = frames(length);
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        const float t = timeOf(i);
        const float env = std::min(t / 0.005f, 1.f) * std::exp(-t * decay) * std::min(1.f, (timeOf(n) - t) / 0.01f);
        float v = std::sin(kTwoPi * hz * t);
        if (bright) v += 0.35f * std::sin(kTwoPi * 2.f * hz * t) + 0.15f * std::sin(kTwoPi * 3.f * hz * t);
        s[a + i] += v * env * level;
    }
}

// A note of a few harmonics (their levels in `harmonics`, the first the fundamental) with an
// attack, an exponential decay and a short release at its end, added into s. Made by
// recurrences rather than a sine and an exponential per sample: minutes of music are made in
// a fraction of a second.
inline void note(std::vector<float>& s, double start, double length, float hz, float level, double attack, double decay,
                 std::initializer_list<float> harmonics) {
    const std::size_t a = frames(start), n = std::min(frames(length), s.size() > a ? s.size() - a : 0);
    if (n == 0) return;
    std::vector<double> h;
    for (float x : harmonics) h.push_back(x);
    // Each harmonic's sine by y[i] = c y[i-1] - y[i-2]; those past the band are left out.
    struct Osc {
        double c, y1, y2, amp;
    };
    std::vector<Osc> osc;
    for (std::size_t k = 0; k < h.size(); ++k) {
        const double w = 2.0 * std::numbers::pi * hz * static_cast<double>(k + 1) / kRate;
        if (w >= std::numbers::pi * 0.8) break;
        osc.push_back({2.0 * std::cos(w), std::sin(-w), std::sin(-2.0 * w), h[k]});
    }
    const std::size_t rise = std::max<std::size_t>(1, frames(attack)), release = std::min(frames(0.012), n / 2 + 1);
    const double fall = std::exp(-decay / kRate);
    double env = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        double v = 0.0;
        for (Osc& o : osc) {
            const double y = o.c * o.y1 - o.y2;
            o.y2 = o.y1;
            o.y1 = y;
            v += o.amp * y;
        }
        double shape = env;
        if (i < rise) shape *= static_cast<double>(i) / static_cast<double>(rise);
        if (n - i < release) shape *= static_cast<double>(n - i) / static_cast<double>(release);
        s[a + i] += static_cast<float>(v * shape * level);
        env *= fall;
    }
}

inline void kick(std::vector<float>& s, double start, float level) {
    const std::size_t a = frames(start), n = frames(0.18);
    float phase = 0.f;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        const float t = timeOf(i);
        phase += kTwoPi * (45.f + 110.f * std::exp(-t * 30.f)) / kRate;
        s[a + i] += std::sin(phase) * std::exp(-t * 18.f) * level;
    }
}

inline void hat(std::vector<float>& s, double start, float level, Noise& noise) {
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

}  // namespace bl::synth
