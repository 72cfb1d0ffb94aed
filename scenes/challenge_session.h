#pragma once
// A challenge started from inside the game (the garage's code field, the daily challenge),
// played as `--challenge` plays one: on a copy of the save that holds the challenge's vehicle,
// upgrades and mode, so nothing a challenge lends the player is kept and the player's own save
// is untouched. The copy stays while the challenge's own scene is played again (a retry) and
// goes with the challenge as any other scene is built (the garage, the title): the player's own
// save is the active store again then. The daily challenge keeps the day's best, the one thing
// a challenge gives back, in the player's own save as each play ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/challenge_code.h"

namespace bl::scenes {

struct ChallengeStart {
    /// The scene to load, or -1 when nothing starts.
    int scene = -1;
    /// Why not, in a player's words.
    std::string problem;
};

/// Reads a code as `--challenge` does and, when it can be played here, sets the challenge up
/// on a copy of the active store. The caller loads the scene it names.
ChallengeStart startChallengeCode(std::string_view code);
/// Today's challenge (by the UTC day), to beat the day's best so far.
ChallengeStart startDailyChallenge(std::int32_t day);
/// Sets up a decoded challenge.
ChallengeStart startChallenge(const Challenge& challenge);

/// Called as each scene is built: a scene other than the challenge's ends the challenge.
void challengeSceneBuilding(int buildIndex);
/// Ends the challenge begun here, if any, and makes the player's own store active again.
void endChallengeSession();
/// Whether a challenge begun here is being played (its copy is the active store).
bool inChallengeSession();

}  // namespace bl::scenes
