/*
 * Keeps one process-wide record of the challenge to play and of the play scene last built.
 * setActive only stores a challenge; beginPlay compares its scene, picks the seed and reseeds the
 * random numbers, so playSeed and playingChallenge answer for the last beginPlay even if the
 * active challenge has changed since.
 */
#include "core/challenge.h"

#include <utility>

#include "platform/engine/random.h"

namespace bl::challenges {
namespace {

struct State {
    std::optional<Challenge> active;
    std::uint32_t seed = 0;
    bool playing = false;
    bool daily = false;
    ResultListener listener;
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
    // The fresh seed must be drawn before the reseed below, while the generator still runs on its
    // earlier state.
    s.seed = s.playing ? s.active->seed : static_cast<std::uint32_t>(Random::range(0, 0x7fffffff));
    Random::seed(s.seed);
    return s.seed;
}

std::uint32_t playSeed() { return state().seed; }

bool playingChallenge() { return state().playing; }

void setDaily(bool daily) { state().daily = daily; }

bool daily() { return state().daily; }

void setResultListener(ResultListener listener) { state().listener = std::move(listener); }

bool reportResult(std::uint32_t result, bool finished) {
    // A copy: the listener may replace itself.
    const ResultListener listener = state().listener;
    return listener && listener(result, finished);
}

}  // namespace bl::challenges
