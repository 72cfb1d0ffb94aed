#pragma once
// The game's music, made in code like its sounds (scenes/sounds.h): each track is a loop of a
// minute or more in sections (an intro, a groove, tunes, a chorus, a break), made once on first
// use and shared.

#include <array>

#include "platform/audio/audio_clip.h"

namespace bl::music {

/// The garage's music: an easy major piece at 120 beats a minute, 64 s.
AudioClipRef menuMusic();
/// The run's music: a driving minor piece at 140 beats, about 82 s.
AudioClipRef runMusic();
/// Three more for the music button to step through: a bright major piece at 128 beats, a slow
/// minor one for the night at 96 and a quick one at 150 (each 77 s or more).
AudioClipRef cityMusic();
AudioClipRef nightMusic();
AudioClipRef expressMusic();

inline constexpr int kTrackCount = 5;
/// The five tracks in the order the music button steps through them, starting with the
/// scene's own (the garage's, or the run's when run is true).
std::array<AudioClipRef, kTrackCount> tracks(bool run);
/// The same five in the circuits' order: the quick one first.
std::array<AudioClipRef, kTrackCount> raceTracks();

}  // namespace bl::music
