#pragma once
// The game's sounds, made in code until recordings ship. Each is made once, on first use, and
// shared; loops are cut so that their end meets their start without a click.
//
// Rates and levels: mono, 22050 Hz, peaks near 0.8 so a few together do not clip.

#include <array>

#include "platform/audio/audio_clip.h"

namespace bl::sounds {

/// The engines of the garage's vehicles: a bus's diesel, a van's and a car's.
enum class EngineVoice { Bus, Van, Car };
/// Which engine a vehicle of that mass has.
EngineVoice engineVoiceFor(float massKg);
/// An engine at idle and light load, a seamless one-second loop: play it looping and drive the
/// pitch from the engine's revolutions (1 at idle, about 2.5 at the red line).
AudioClipRef engineLow(EngineVoice voice);
/// The same engine worked hard: brighter, rougher; crossfaded over the low loop by revs and
/// throttle.
AudioClipRef engineHigh(EngineVoice voice);
/// The bus's low loop.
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

/// A rounded tock, 100 ms, one-shot: a button tapped.
AudioClipRef uiTap();
/// The countdown's "3", "2", "1" (a short A5) and its "GO" (a longer A6).
AudioClipRef countdownBeep();
AudioClipRef countdownGo();

/// Every sound above, for a warm-up that makes them all before they are first heard.
std::array<AudioClipRef, 18> all();

}  // namespace bl::sounds
