/*
 * Keeps the first finish of a race: side, name and time are written together or not at all, and
 * None is refused since it means undecided.
 */
#include "race/lap_outcome.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace bl {

LapRaceOutcome::LapRaceOutcome(Scene& scene) : scene_(scene) { winnerName_.reserve(16); }

bool LapRaceOutcome::decide(LapRaceWinner winner, std::string_view who) {
    if (decided() || winner == LapRaceWinner::None) return false;
    winner_ = winner;
    winnerName_.assign(who);
    decidedAt_ = scene_.engine().time().timeSinceLevelLoad;
    return true;
}

}  // namespace bl
