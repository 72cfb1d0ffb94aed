#include "core/challenge.h"

#include "platform/engine/random.h"

namespace bl::challenges {
namespace {

struct State {
    std::optional<Challenge> active;
    std::uint32_t seed = 0;
    bool playing = false;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void setActive(std::optional<Challenge> challenge) { state().active = challenge; }

const std::optional<Challenge>& active() { return state().active; }

std::uint32_t beginPlay(int sceneIndex) {
    State& s = state();
    s.playing = s.active && s.active->scene == sceneIndex;
    s.seed = s.playing ? s.active->seed : static_cast<std::uint32_t>(Random::range(0, 0x7fffffff));
    Random::seed(s.seed);
    return s.seed;
}

std::uint32_t playSeed() { return state().seed; }

bool playingChallenge() { return state().playing; }

}  // namespace bl::challenges
