#pragma once
// One traffic run of the real game, by day, with the random traffic, driven by the built-in
// driver or by a player who only holds the throttle; at the game's own fixed frame time, so a
// seed gives the same run every time. For the tests and the benchmark that weigh the two.

#include <algorithm>
#include <vector>

#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/traffic/autopilot.h"
#include "run/gameplay_handler.h"
#include "run/player_handler.h"
#include "scenes/build_list.h"

namespace bl::testing {

enum class RunDriver { ThrottleOnly, Autopilot };

struct SeededRun {
    float score = 0.f;
    /// The run ended (three traffic hits) before the time was up.
    bool ended = false;
    double seconds = 0.0;
};

/// Plays one run of up to seconds of game time. No store: the run counts and pays as always,
/// and keeps nothing.
inline SeededRun playSeededRun(unsigned seed, Quelm_GamePlayHandler::Mode mode, RunDriver driver, double seconds) {
    constexpr double kFrame = 1.0 / 60.0;
    Random::seed(seed);
    Engine engine;
    scenes::registerTemplates();
    engine.setBuildList(scenes::buildList());
    if (driver == RunDriver::Autopilot) engine.addService<Autopilot>();
    if (!engine.startScene(scene_table::kHighwayDay)) return {};
    // Before the first frame, so the traffic sets itself up for the mode.
    if (auto* run = engine.activeScene().findObjectOfType<Quelm_GamePlayHandler>()) run->mode = mode;
    SeededRun out;
    const auto frames = static_cast<long>(seconds / kFrame);
    for (long frame = 0; frame < frames; ++frame) {
        if (driver == RunDriver::ThrottleOnly) {
            VehicleInput& in = VehicleInputSource::current()->input();
            in.throttle = 1.f;
            in.brake = 0.f;
            in.steer = 0.f;
        }
        engine.runFrame(kFrame);
        const Quelm_PlayerHandler* p = Quelm_PlayerHandler::Instance();
        if (p && p->isGameOver()) {
            out.ended = true;
            break;
        }
    }
    if (const Quelm_PlayerHandler* p = Quelm_PlayerHandler::Instance()) out.score = p->score;
    out.seconds = engine.time().time;
    return out;
}

inline float median(std::vector<float> values) {
    if (values.empty()) return 0.f;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace bl::testing
