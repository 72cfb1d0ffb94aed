#pragma once
// The report's hook into the lap race: when a lap scene ends (or the run does), what the race
// came to: the laps the player completed, who won, and the player's time.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace bl::app {

struct LapRaceRecord {
    std::string scene;
    int laps = 0;
    /// "player", the winning opponent's tag, or empty while undecided.
    std::string winner;
    std::optional<double> decidedAt;   // seconds since the scene loaded
    std::optional<double> playerTime;  // the race clock at the player's finish
};

class LapRaceRecorder : public EngineService {
public:
    void sceneUnloading(Scene& scene) override;
    /// Takes the running scene's race too (it may still be going when time is up).
    void finish(Engine& engine);

    const std::vector<LapRaceRecord>& races() const { return races_; }

private:
    void capture(Scene& scene);

    std::vector<LapRaceRecord> races_;
    bool finished_ = false;
};

}  // namespace bl::app
