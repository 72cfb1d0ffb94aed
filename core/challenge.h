#pragma once
// The challenge being played, and the seed every run and race is played from. Each run or
// race scene reseeds the game's random numbers as it is built, from a seed of its own, so a
// run's traffic depends on that seed alone and not on what the garage drew before it: a
// challenge hands its seed to the scene it names, and a run's own seed goes into the code its
// CHALLENGE button makes.

#include <cstdint>
#include <functional>
#include <optional>

#include "core/challenge_code.h"

namespace bl::challenges {

/// The challenge to play next (null: none); it stays until replaced or cleared.
void setActive(std::optional<Challenge> challenge);
const std::optional<Challenge>& active();

/// Called first thing as a run or race scene is built: reseeds the game's random numbers with
/// the active challenge's seed when the challenge is of this scene, with a fresh one drawn
/// from them otherwise, and remembers it.
std::uint32_t beginPlay(int sceneIndex);
/// The seed the running play scene was built from.
std::uint32_t playSeed();
/// Whether the running play scene is the active challenge's.
bool playingChallenge();

/// Whether the active challenge is the day's (set with it): its results speak of the day's
/// best, not of a friend's score.
void setDaily(bool daily);
bool daily();

/// Told each result of the active challenge's play as it ends (points, or hundredths of a
/// second, and whether the player finished), and answers whether it kept the result as a new
/// best: how the daily challenge keeps the day's best in the player's own save while the play
/// itself runs on a copy. Cleared with null; without one, nothing is kept.
using ResultListener = std::function<bool(std::uint32_t result, bool finished)>;
void setResultListener(ResultListener listener);
bool reportResult(std::uint32_t result, bool finished);

}  // namespace bl::challenges
