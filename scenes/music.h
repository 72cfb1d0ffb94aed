#pragma once
// The game's music, made in code like its sounds (scenes/sounds.h): each track is a seamless
// loop, made once on first use and shared.

#include <array>

#include "platform/audio/audio_clip.h"

namespace bl::music {

/// The garage's music: an easy four-chord loop of 8 s.
AudioClipRef menuMusic();
/// The run's music: a driving minor loop of about 6.9 s at 140 beats a minute.
AudioClipRef runMusic();
/// Three more for the music button to step through: a bright major loop at 128 beats, a slow
/// minor one for the night at 96 and a quick one at 150.
AudioClipRef cityMusic();
AudioClipRef nightMusic();
AudioClipRef expressMusic();

inline constexpr int kTrackCount = 5;
/// The five tracks in the order the music button steps through them, starting with the
/// scene's own (the garage's, or the run's when run is true).
std::array<AudioClipRef, kTrackCount> tracks(bool run);

}  // namespace bl::music
