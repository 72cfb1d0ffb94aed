#pragma once
// The game's sounds, made in code until recordings ship. Each is made once, on first use, and
// shared; loops are cut so that their end meets their start without a click.
//
// Rates and levels: mono, 22050 Hz, peaks near 0.8 so a few together do not clip.

#include "platform/audio/audio_clip.h"

namespace bl::sounds {

/// An engine at idle, a seamless one-second loop: play it looping and drive the pitch from
/// the engine's revolutions (1 at idle, about 2.5 at the red line).
AudioClipRef engineLoop();
/// A car horn chord, a seamless half-second loop held while the horn is pressed.
AudioClipRef horn();
/// A two-tone wail, a seamless two-second loop.
AudioClipRef siren();
/// A crunch of metal and glass, 0.9 s, one-shot: the crash that ends a run.
AudioClipRef crash();
/// Two rising bell notes, 0.45 s, one-shot: a near miss.
AudioClipRef nearMissChime();
/// Tyres squealing, a seamless one-second loop: its level follows how far the tyres slide.
AudioClipRef tyreSkid();
/// Wind past the body, a seamless three-second loop: level and pitch rise with speed.
AudioClipRef wind();
/// The open road's murmur of far traffic, a seamless four-second loop: a run's background.
AudioClipRef roadside();
/// Air swept past close at speed, 0.6 s, one-shot: the car just missed.
AudioClipRef nearMissWhoosh();
/// A short knock of a body against another, 0.45 s, one-shot: any hit, loud by how hard.
AudioClipRef impact();

}  // namespace bl::sounds
