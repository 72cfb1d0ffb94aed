#include "scenes/music.h"

#include <array>
#include <utility>
#include <vector>

#include "scenes/synth.h"

namespace bl::music {
namespace {

using namespace synth;

// Every track as loud as the next: the garage plays them at full volume, a run a third as
// loud under the engine.
constexpr float kMusicRms = 0.11f;

std::vector<float> synthesise(double bpm, const std::array<Chord, 4>& chords, bool driving) {
    const double beat = 60.0 / bpm, bar = 4.0 * beat;
    const std::size_t n = frames(4.0 * bar);
    std::vector<float> s(n, 0.f);
    Noise noise{0xBEEFu};
    for (int b = 0; b < 4; ++b) {
        const Chord c = chords[static_cast<std::size_t>(b)];
        const int third = c.minor ? 3 : 4;
        const double at = b * bar;
        // A pad of the chord for the whole bar.
        for (int interval : {0, third, 7}) pluck(s, at, bar, midiHz(c.root + 12 + interval), 0.12f, 0.6f, false);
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
    level(s, kMusicRms, 0.8f);
    return s;
}

// Four bars of music take a tenth of a second to make: made when first played (or by the
// window's warm-up), never on the start path.
AudioClipRef makeMusic(const char* name, double bpm, const std::array<Chord, 4>& chords, bool driving) {
    const double bar = 4.0 * 60.0 / bpm;
    return AudioClip::lazy(name, static_cast<std::int64_t>(frames(4.0 * bar)), kRate,
                           [=] { return synthesise(bpm, chords, driving); });
}

}  // namespace

AudioClipRef menuMusic() {
    static const AudioClipRef clip =
        makeMusic("MenuMusic", 120.0, {{{48, false}, {45, true}, {41, false}, {43, false}}}, false);
    return clip;
}
AudioClipRef runMusic() {
    static const AudioClipRef clip =
        makeMusic("RunMusic", 140.0, {{{45, true}, {41, false}, {48, false}, {43, false}}}, true);
    return clip;
}

AudioClipRef cityMusic() {
    static const AudioClipRef clip =
        makeMusic("CityMusic", 128.0, {{{43, false}, {47, true}, {48, false}, {50, false}}}, true);
    return clip;
}
AudioClipRef nightMusic() {
    static const AudioClipRef clip =
        makeMusic("NightMusic", 96.0, {{{40, true}, {36, false}, {43, false}, {38, false}}}, false);
    return clip;
}
AudioClipRef expressMusic() {
    static const AudioClipRef clip =
        makeMusic("ExpressMusic", 150.0, {{{50, true}, {46, false}, {41, false}, {48, false}}}, true);
    return clip;
}

std::array<AudioClipRef, kTrackCount> tracks(bool run) {
    if (run) return {runMusic(), cityMusic(), expressMusic(), nightMusic(), menuMusic()};
    return {menuMusic(), cityMusic(), nightMusic(), expressMusic(), runMusic()};
}

}  // namespace bl::music
