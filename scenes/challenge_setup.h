#pragma once
// What a challenge takes from the game and gives back to it: the code of the run or race just
// played (its scene, the mode, the run's seed, the vehicle with its upgrades, the result), the
// save entries that set the same run up again, and whether a decoded code names a run or race
// this build has.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/challenge_code.h"
#include "platform/store/save_store.h"

namespace bl::scenes {

/// Whether a build index is a traffic run, a circuit race, or neither.
std::optional<Challenge::Kind> playKind(int sceneIndex);

/// The challenge of a run or race on the scene, from the choices stored now (vehicle, mode,
/// upgrades), the seed it was played from and the result to beat (points, or hundredths of a
/// second). Null for a scene that is neither.
std::optional<Challenge> challengeOf(const SaveStore& store, int sceneIndex, std::uint32_t seed, std::uint32_t target);

/// A player's words for why a decoded challenge cannot be played here; nothing when it can.
std::optional<std::string> challengeProblem(const Challenge& challenge);

/// The entries that make a save play the challenge's vehicle, upgrades and mode.
std::vector<SaveEntry> challengeEntries(const Challenge& challenge);

/// The day's challenge (a day counted as in core/daily_challenge.h): a traffic run on one of the
/// two highways, its mode, vehicle and upgrades and the traffic's seed all drawn from the day
/// alone, and nothing to beat yet.
Challenge dailyChallenge(std::int32_t day);
/// What the day's challenge is, in a player's words: "HIGHWAY BY NIGHT, TWO WAY\nCITY BUS, ...".
std::string dailyChallengeText(const Challenge& challenge);

/// The code of the challenge, or of the run as the code's reader: "TO BEAT: 1234 POINTS",
/// "TO BEAT: 01:23:45".
std::string challengeTargetText(const Challenge& challenge);

}  // namespace bl::scenes
