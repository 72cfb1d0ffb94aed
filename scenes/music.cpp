#include "scenes/music.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "scenes/synth.h"

namespace bl::music {
namespace {

using namespace synth;

// Every track as loud as the next: the mixer's music bus sets where they sit under the effects.
constexpr float kMusicRms = 0.11f;

// What a section plays. A track is a few sections in a row, and no two are the same: the
// layers change, the chords change between the verse and the chorus, and every section that
// carries a tune gets a tune of its own, so a player hears the loop only after a minute or more.
struct Section {
    int bars;
    bool chorus;  // the second progression
    bool bass, arp, drums, hatsOnly;
    int tune;    // 0: none; otherwise the seed of this section's tune
    int octave;  // of the tune
};

struct Style {
    double bpm;
    std::array<Chord, 4> verse, chorus;
    bool driving;
    std::uint32_t seed;
};

// A long form for the quick tracks and a short one for the slow, so each lasts a minute or more
// (the slowest two about 64 and 80 s) without holding minutes of samples.
constexpr std::array<Section, 7> kLongForm{{
    {4, false, true, true, false, false, 0, 0},  // intro: the chords, the bass and the arpeggio
    {8, false, true, true, true, false, 0, 0},   // the groove
    {8, false, true, false, true, false, 1, 0},  // a tune over it
    {8, true, true, true, true, false, 2, 0},    // the chorus, another tune
    {4, false, false, true, false, true, 0, 0},  // a break: hats and arpeggio
    {8, false, true, true, true, false, 3, 12},  // the tune an octave up
    {8, true, true, false, true, false, 4, 0},   // the chorus again, a last tune
}};
constexpr std::array<Section, 5> kShortForm{{
    {4, false, true, true, false, false, 0, 0},
    {8, false, true, true, true, false, 1, 0},
    {8, true, true, false, true, false, 2, 0},
    {4, false, false, true, false, true, 0, 0},
    {8, false, true, true, true, false, 3, 12},
}};

double barSeconds(const Style& st) { return 4.0 * 60.0 / st.bpm; }

template <std::size_t N>
int barsOf(const std::array<Section, N>& form) {
    int bars = 0;
    for (const Section& s : form) bars += s.bars;
    return bars;
}

// The slow tracks take the short form: a minute of them is fewer bars.
bool longForm(const Style& st) { return st.bpm >= 125.0; }
int trackBars(const Style& st) { return longForm(st) ? barsOf(kLongForm) : barsOf(kShortForm); }

// A tune for one bar: notes of the chord and the scale between them, in a rhythm of eighths
// and quarters picked by the section's seed.
void tuneBar(std::vector<float>& s, double at, double bar, Chord c, Noise& pick, int octave, float level) {
    const int third = c.minor ? 3 : 4;
    const int steps[] = {0, 2, third, 5, 7, 9, 12, 7 + third - 3};
    double t = 0.0;
    int last = 2;
    while (t < bar - 1e-6) {
        const double length = (pick.next() > 0.2f ? 0.125 : 0.25) * bar;
        // Mostly small steps from the last note, now and then a rest.
        const float r = pick.next();
        last = std::clamp(last + (r > 0.5f ? 1 : r > 0.f ? -1 : r > -0.6f ? 2 : -2), 0, 7);
        if (pick.next() > -0.7f) {
            const float hz = midiHz(c.root + 24 + octave + steps[last]);
            note(s, at + t, std::min(length, bar - t), hz, level, 0.01, 3.0, {1.f, 0.f, 0.3f, 0.f, 0.12f});
        }
        t += length;
    }
}

template <std::size_t N>
std::vector<float> arrange(const Style& st, const std::array<Section, N>& form) {
    const double bar = barSeconds(st), beat = bar / 4.0;
    std::vector<float> s(frames(bar * barsOf(form)), 0.f);
    Noise noise{st.seed};
    double at = 0.0;
    for (const Section& sec : form) {
        Noise pick{st.seed * 2654435761u + static_cast<std::uint32_t>(sec.tune) * 40503u + 7u};
        for (int b = 0; b < sec.bars; ++b, at += bar) {
            const Chord c = (sec.chorus ? st.chorus : st.verse)[static_cast<std::size_t>(b % 4)];
            const int third = c.minor ? 3 : 4;
            const bool lastBar = b == sec.bars - 1;
            // A pad of the chord for the whole bar, swelling in.
            for (int interval : {0, third, 7})
                note(s, at, bar, midiHz(c.root + 12 + interval), 0.11f, 0.08, 0.5, {1.f, 0.25f, 0.1f});
            if (sec.bass) {
                const int steps = st.driving ? 8 : 4;
                for (int k = 0; k < steps; ++k)
                    note(s, at + k * bar / steps, bar / steps, midiHz(c.root - 12 + (st.driving && k % 2 ? 12 : 0)),
                         0.35f, 0.004, st.driving ? 9.0 : 4.0, {1.f, 0.35f, 0.15f});
            }
            if (sec.arp) {
                const int arp[8] = {0, 7, 12, third + 12, 19, third + 12, 12, 7};
                for (int k = 0; k < 8; ++k)
                    note(s, at + k * bar / 8.0, bar / 8.0, midiHz(c.root + 24 + arp[k]), st.driving ? 0.12f : 0.16f,
                         0.004, 7.0, {1.f, 0.35f, 0.15f});
            }
            if (sec.drums && st.driving)
                for (int k = 0; k < 8; ++k) {
                    if (k % 2 == 0) kick(s, at + k * beat / 2.0, 0.6f);
                    hat(s, at + k * beat / 2.0 + beat / 4.0, 0.25f, noise);
                }
            if (sec.drums && !st.driving)
                for (int k = 0; k < 4; ++k) hat(s, at + k * beat + beat / 2.0, 0.15f, noise);
            if (sec.hatsOnly)
                for (int k = 0; k < 8; ++k) hat(s, at + k * beat / 2.0, 0.2f, noise);
            // A fill that says the section is about to change.
            if (lastBar && sec.drums)
                for (int k = 0; k < 4; ++k) hat(s, at + 3.0 * beat + k * beat / 4.0, 0.3f, noise);
            if (sec.tune != 0) tuneBar(s, at, bar, c, pick, sec.octave, 0.16f);
        }
    }
    // The loop ends as it starts: the last notes' tails are cut short, never folded over.
    edges(s, 0.003);
    level(s, kMusicRms, 0.8f);
    return s;
}

std::vector<float> synthesise(const Style& st) {
    return longForm(st) ? arrange(st, kLongForm) : arrange(st, kShortForm);
}

// A minute or more of music is made when first played (or by the window's warm-up), never on
// the start path.
AudioClipRef makeMusic(const char* name, const Style& st) {
    return AudioClip::lazy(name, static_cast<std::int64_t>(frames(barSeconds(st) * trackBars(st))), kRate,
                           [st] { return synthesise(st); });
}

}  // namespace

AudioClipRef menuMusic() {
    static const AudioClipRef clip = makeMusic("MenuMusic", {120.0,
                                                             {{{48, false}, {45, true}, {41, false}, {43, false}}},
                                                             {{{41, false}, {43, false}, {45, true}, {40, true}}},
                                                             false,
                                                             0xBEEFu});
    return clip;
}
AudioClipRef runMusic() {
    static const AudioClipRef clip = makeMusic("RunMusic", {140.0,
                                                            {{{45, true}, {41, false}, {48, false}, {43, false}}},
                                                            {{{38, true}, {41, false}, {43, false}, {45, true}}},
                                                            true,
                                                            0x5EA7u});
    return clip;
}

AudioClipRef cityMusic() {
    static const AudioClipRef clip = makeMusic("CityMusic", {128.0,
                                                             {{{43, false}, {47, true}, {48, false}, {50, false}}},
                                                             {{{40, true}, {48, false}, {43, false}, {50, false}}},
                                                             true,
                                                             0xC17Bu});
    return clip;
}
AudioClipRef nightMusic() {
    static const AudioClipRef clip = makeMusic("NightMusic", {96.0,
                                                              {{{40, true}, {36, false}, {43, false}, {38, false}}},
                                                              {{{45, true}, {43, false}, {36, false}, {35, false}}},
                                                              false,
                                                              0x0A1Eu});
    return clip;
}
AudioClipRef expressMusic() {
    static const AudioClipRef clip = makeMusic("ExpressMusic", {150.0,
                                                                {{{50, true}, {46, false}, {41, false}, {48, false}}},
                                                                {{{43, true}, {46, false}, {48, false}, {50, true}}},
                                                                true,
                                                                0xE4B5u});
    return clip;
}

std::array<AudioClipRef, kTrackCount> tracks(bool run) {
    if (run) return {runMusic(), cityMusic(), expressMusic(), nightMusic(), menuMusic()};
    return {menuMusic(), cityMusic(), nightMusic(), expressMusic(), runMusic()};
}

std::array<AudioClipRef, kTrackCount> raceTracks() {
    return {expressMusic(), cityMusic(), runMusic(), nightMusic(), menuMusic()};
}

}  // namespace bl::music
