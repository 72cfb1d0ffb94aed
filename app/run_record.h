#pragma once
// What a headless run keeps for its report: the scenes it went through, the numbers of each
// traffic run at its end, read through the traffic template's views of the run, and each
// circuit race as its race manager tells it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/racekit/race_summary.h"
#include "platform/traffic/run_views.h"

namespace bl::app {

struct SceneVisit {
    int index = -1;
    std::string name;
    double at = 0.0;  // run time
};

struct TrafficRunRecord {
    std::string scene;
    PlayerRunReadout player;
    std::optional<RunMode> mode;
    /// Time since the run's scene loaded at which the run ended, if it did.
    std::optional<double> gameOverAt;
};

/// A run or race as a challenge: the code its CHALLENGE button makes (the result to beat in
/// it), and, when it was the challenge being played, whether it beat it.
struct ChallengeRecord {
    std::string scene;
    std::string code;
    std::uint32_t result = 0;  // points, or hundredths of a second
    bool finished = true;      // a race: the player crossed the line
    std::optional<bool> beaten;
};

class RunRecorder : public EngineService {
public:
    explicit RunRecorder(Engine& engine);
    ~RunRecorder() override;

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    /// Takes the running scene's numbers too (the run may still be going when time is up).
    void finish(Engine& engine);

    const std::vector<SceneVisit>& scenes() const { return scenes_; }
    const std::vector<TrafficRunRecord>& runs() const { return runs_; }
    const std::vector<racekit::RaceSummary>& races() const { return races_; }
    const std::vector<ChallengeRecord>& challenges() const { return challenges_; }

private:
    void capture(Scene& scene);

    Engine& engine_;
    std::vector<SceneVisit> scenes_;
    std::vector<TrafficRunRecord> runs_;
    std::vector<racekit::RaceSummary> races_;
    std::vector<ChallengeRecord> challenges_;
    std::optional<double> gameOverAt_;
    SubscriptionId died_;
    bool finished_ = false;
};

}  // namespace bl::app
