#pragma once
// Who won the lap race of the running scene. The player's side (StartRace) and the opponents'
// side (AIGAMECOmplete) each see only their own line, so the race is decided here, once, by
// whichever finish comes first; the other one then does nothing. The record ends with the
// scene, so every lap scene starts undecided.

#include <string>
#include <string_view>

#include "platform/engine/scene_system.h"

namespace bl {

enum class LapRaceWinner { None, Player, Opponent };

class LapRaceOutcome : public SceneSystem {
public:
    explicit LapRaceOutcome(Scene& scene);

    /// Settles the race for winner (`who` names it: "player", or the opponent's tag). False,
    /// and nothing changes, when the race was already decided.
    bool decide(LapRaceWinner winner, std::string_view who);
    bool decided() const { return winner_ != LapRaceWinner::None; }
    LapRaceWinner winner() const { return winner_; }
    const std::string& winnerName() const { return winnerName_; }
    /// Seconds since the scene loaded when the race was decided.
    double decidedAt() const { return decidedAt_; }

    /// Laps the player has completed (the finishing crossing completes the last one).
    int playerLaps = 0;
    /// The race time read off the clock at the player's finish, in seconds; negative until then.
    double playerTime = -1.0;

private:
    Scene& scene_;
    LapRaceWinner winner_ = LapRaceWinner::None;
    std::string winnerName_;
    double decidedAt_ = 0.0;
};

}  // namespace bl
