#pragma once
// A monkey at the controls: random taps on what is shown, random touches anywhere and random
// driving, in every scene it wanders into, for as long as the run lasts. Each frame it checks
// what must never happen whatever a player does: a body whose position or speed is not a
// number, and money below zero. What it finds goes to the log (and so to the report) as
// errors starting "Monkey:". Seeded, so a finding can be played again.

#include <cstdint>
#include <random>
#include <string>

#include "platform/engine/engine.h"

namespace bl::app {

class Monkey : public EngineService {
public:
    explicit Monkey(std::uint64_t seed) : random_(seed) {}
    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;
    std::int64_t actions() const { return actions_; }
    std::int64_t findings() const { return findings_; }

private:
    void act(Engine& engine);
    void report(const std::string& what);

    std::mt19937_64 random_;
    double nextAction_ = 0.0;
    std::int64_t actions_ = 0;
    std::int64_t findings_ = 0;
};

}  // namespace bl::app
