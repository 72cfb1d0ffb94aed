#pragma once
// Plays a script into the running game: each action at its time (seconds of run time since
// the start), through the same paths a player's taps and a button's binding take.

#include <string>
#include <vector>

#include "app/script.h"
#include "platform/engine/engine.h"

namespace bl::app {

struct ActionOutcome {
    const ScriptAction* action = nullptr;
    double ranAt = 0.0;
    bool found = false;
    std::string note;  // why it found nothing
};

class ScriptRunner : public EngineService {
public:
    explicit ScriptRunner(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}

    /// Before anything else of the frame reads input.
    int order() const override { return -200; }
    void beginFrame(Engine& engine) override;

    const std::vector<ActionOutcome>& outcomes() const { return outcomes_; }
    const std::vector<ScriptAction>& actions() const { return actions_; }

private:
    ActionOutcome run(Engine& engine, const ScriptAction& action);

    std::vector<ScriptAction> actions_;
    std::vector<ActionOutcome> outcomes_;
    std::size_t next_ = 0;
};

}  // namespace bl::app
