#pragma once
// The game's music, made in code like its sounds (scenes/sounds.h): each track is a seamless
// loop, made once on first use and shared.

#include "platform/audio/audio_clip.h"

namespace bl::music {

/// The garage's music: an easy four-chord loop of 8 s.
AudioClipRef menuMusic();
/// The run's music: a driving minor loop of about 6.9 s at 140 beats a minute.
AudioClipRef runMusic();

}  // namespace bl::music
