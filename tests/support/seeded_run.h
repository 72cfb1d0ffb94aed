#pragma once
// One traffic run of the real game, by day, with the random traffic, driven by the built-in
// driver, by a player who only holds the throttle, or by one who holds the throttle and steers
// by touch (full left or right, or nothing) round the traffic; at the game's own fixed frame
// time, so a seed gives the same run every time. For the tests and the benchmark that weigh
// them.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/input/input.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/autopilot.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/results_panel.h"
#include "platform/traffic/run_settings.h"
#include "platform/traffic/touch_driving.h"
#include "platform/traffic/traffic_car.h"
#include "platform/traffic/traffic_spawner.h"
#include "platform/vehicle/vehicle_controller.h"
#include "run/gameplay_handler.h"
#include "run/player_handler.h"
#include "scenes/build_list.h"

namespace bl::testing {

/// BrakeChecks is the built-in driver, passing the traffic, but every eight seconds hard on the
/// brake for most of a second in front of the cars it has just passed: what the traffic behind
/// must cope with.
enum class RunDriver { ThrottleOnly, Autopilot, ThrottleAndSteer, BrakeChecks };

/// Stands on the brake now and then over whatever the built-in driver asked for.
class BrakeChecks : public EngineService {
public:
    int order() const override { return -140; }  // after the built-in driver
    void beginFrame(Engine& engine) override {
        VehicleInputSource* source = VehicleInputSource::current();
        if (!source || std::fmod(engine.time().time, 9.0) < 7.2) return;
        source->input().throttle = 0.f;
        source->input().brake = 1.f;
    }
};

struct SeededRun {
    float score = 0.f;
    /// The run ended (three traffic hits, the bomb) before the time was up.
    bool ended = false;
    /// Seconds of game time the run lasted, from the scene's start.
    double seconds = 0.0;
    /// Everything the run brings to the garage, as its results count it.
    int money = 0;
    int crashes = 0;
    float bombHealth = 100.f;
    /// The run's totals, as its results show them.
    PlayerRunReadout totals;
    /// Traffic hits, and those of them where a car ran into the player's back while the
    /// player went no faster than it.
    int hits = 0;
    int rearEnded = 0;
    /// Frames with a faster car of the traffic close behind the player in its lane.
    int closeBehind = 0;
    /// Game time of the first hit (0 without one), and why the run ended.
    double firstHitAt = 0.0;
    RunEnd endReason = RunEnd::None;
};

/// The touch player: it holds the gas pad and taps the steering pads, as a thumb does, through
/// the run's own touch controls. It looks a few seconds ahead in its lane and, when a car is in
/// the way, moves over to the neighbouring lane with more room; with nowhere to go it lifts off
/// the gas, and brakes at the last moment.
class TouchSteerer {
public:
    void drive(const VehicleController& car, const TrafficSpawner* traffic, TouchDrivingControls& pads) {
        const Vec3 pos = car.transform().position();
        const float speed = car.forwardSpeed() / 3.6f;
        hold_ -= 1.f / 60.f;
        const bool onMedian = std::abs(pos.x) < highway::kMedianHalfWidth - 0.5f;
        // Put back on the median: it picks the nearer inner lane and waits for a gap there.
        if (target_ < 0 || (onMedian && std::abs(highway::laneCentre(target_) - pos.x) > 4.f))
            target_ = highway::laneAt(pos.x);
        float ahead = traffic ? timeAhead(*traffic, target_, pos.z, speed) : 1e9f;
        if (traffic && ahead < 3.f && hold_ <= 0.f && std::abs(highway::laneCentre(target_) - pos.x) < 0.8f) {
            int best = -1;
            float bestTime = ahead + 0.5f;
            for (int side : {-1, 1}) {
                const int lane = highway::neighbourLane(target_, side);
                if (lane < 0 || !clearBeside(*traffic, lane, pos.z, speed)) continue;
                const float t = timeAhead(*traffic, lane, pos.z, speed);
                if (t > bestTime) {
                    best = lane;
                    bestTime = t;
                }
            }
            if (best >= 0) {
                target_ = best;
                hold_ = 1.f;
                ahead = bestTime;
            }
        }
        const bool waiting = onMedian && traffic && !clearBeside(*traffic, target_, pos.z, speed);
        // Off the gas for a car it cannot get round; on the brake when it is nearly there.
        pads.gas = ahead > 2.f;
        pads.brake = ahead < 1.f;
        // A tap while the lane is well off, let go once the vehicle is on its way: the run's
        // steering straightens it up in the new lane.
        const Rigidbody* body = car.rigidbody();
        const float sideways = body ? body->velocity().x : 0.f;
        const float off = waiting ? -pos.x : highway::laneCentre(target_) - pos.x;
        pads.right = off > 0.8f && sideways < 2.5f;
        pads.left = off < -0.8f && sideways > -2.5f;
    }

private:
    /// Seconds until it would reach the nearest car ahead in the lane.
    static float timeAhead(const TrafficSpawner& traffic, int lane, float z, float speed) {
        float best = 1e9f;
        for (const auto& ref : traffic.cars()) {
            const TrafficCar* c = ref.get();
            if (!c || (c->lane() != lane && c->targetLane() != lane && c->signalLane() != lane)) continue;
            const float gap = c->z() - z - 6.f - 0.5f * c->length;
            if (gap < -8.f) continue;
            const float closing = speed - c->currentSpeed() * static_cast<float>(c->direction());
            best = std::min(best, gap <= 0.f ? 0.f : closing > 0.1f ? gap / closing : 1e9f);
        }
        return best;
    }
    /// Nothing beside it in the lane, and nothing coming up behind that would reach it soon.
    static bool clearBeside(const TrafficSpawner& traffic, int lane, float z, float speed) {
        for (const auto& ref : traffic.cars()) {
            const TrafficCar* c = ref.get();
            if (!c || (c->lane() != lane && c->targetLane() != lane && c->signalLane() != lane)) continue;
            const float dz = c->z() - z;
            if (std::abs(dz) < 8.f + 0.5f * c->length) return false;
            const float closing = c->currentSpeed() * static_cast<float>(c->direction()) - speed;
            if (dz < 0.f && closing > 0.f && (-dz - 8.f) / closing < 2.5f) return false;
        }
        return true;
    }
    int target_ = -1;
    float hold_ = 0.f;
};

/// Which traffic car touches the player's vehicle now, and whether it came from behind into a
/// vehicle going no faster than itself. Read just before a hit is counted.
struct HitLook {
    bool found = false;
    bool rearEnd = false;
};
inline HitLook lookAtHit(const VehicleController& car, const std::vector<Ref<TrafficCar>>& cars) {
    const Vec3 pos = car.transform().position();
    const float speed = car.rigidbody() ? car.rigidbody()->velocity().z : 0.f;
    HitLook best;
    float nearest = 1e9f;
    for (const auto& ref : cars) {
        const TrafficCar* c = ref.get();
        if (!c) continue;
        const float dx = std::abs(c->x() - pos.x), dz = c->z() - pos.z;
        if (dx > 0.5f * c->width + 1.6f || std::abs(dz) > 0.5f * c->length + 7.f) continue;
        if (std::abs(dz) < nearest) {
            nearest = std::abs(dz);
            best.found = true;
            // Behind, nose to the player's tail rather than alongside, going our way at least as fast.
            const bool behind = dz < -(0.5f * c->length + 3.f);
            const float along = c->currentSpeed() * static_cast<float>(c->direction());
            best.rearEnd = c->direction() > 0 && behind && speed <= along + 0.1f;
        }
    }
    return best;
}

/// Plays one run of up to seconds of game time. No store: the run counts and pays as always,
/// and keeps nothing. eachFrame, when given, sees the scene before every frame.
inline SeededRun playSeededRun(unsigned seed, Quelm_GamePlayHandler::Mode mode, RunDriver driver, double seconds,
                               const std::function<void(Scene&)>& eachFrame = {}) {
    constexpr double kFrame = 1.0 / 60.0;
    Random::seed(seed);
    Engine engine;
    scenes::registerTemplates();
    engine.setBuildList(scenes::buildList());
    if (driver == RunDriver::Autopilot || driver == RunDriver::BrakeChecks) engine.addService<Autopilot>();
    if (driver == RunDriver::BrakeChecks) engine.addService<BrakeChecks>();
    if (driver == RunDriver::ThrottleAndSteer) {
        engine.service<Input>();
        engine.addService<PlayerDriving>();
    }
    if (!engine.startScene(scene_table::kHighwayDay)) return {};
    // Before the first frame, so the traffic sets itself up for the mode.
    if (auto* run = engine.activeScene().findObjectOfType<Quelm_GamePlayHandler>()) run->mode = mode;
    SeededRun out;
    TouchSteerer steerer;
    HitLook before;
    int crashes = 0;
    float bomb = 100.f;
    const auto frames = static_cast<long>(seconds / kFrame);
    for (long frame = 0; frame < frames; ++frame) {
        VehicleInput& in = VehicleInputSource::current()->input();
        const VehicleController* car = VehicleController::instance();
        const auto* traffic = engine.activeScene().findObjectOfType<TrafficSpawner>();
        if (driver == RunDriver::ThrottleOnly) {
            in.throttle = 1.f;
            in.brake = 0.f;
            in.steer = 0.f;
        } else if (driver == RunDriver::ThrottleAndSteer && car && car->isControllable()) {
            if (auto* pads = engine.activeScene().findObjectOfType<TouchDrivingControls>())
                steerer.drive(*car, traffic, *pads);
        }
        if (eachFrame) eachFrame(engine.activeScene());
        if (car && traffic) {
            before = lookAtHit(*car, traffic->cars());
            // Traffic close behind the player in its lane, coming up faster: the moments the
            // count of rear-ends is about.
            const Vec3 at = car->transform().position();
            const float v = car->rigidbody() ? car->rigidbody()->velocity().z : 0.f;
            for (const auto& ref : traffic->cars())
                if (const TrafficCar* c = ref.get(); c && c->direction() > 0 && std::abs(c->x() - at.x) < 2.4f &&
                                                     c->z() < at.z && at.z - c->z() < 25.f && c->currentSpeed() > v) {
                    ++out.closeBehind;
                    break;
                }
        }
        engine.runFrame(kFrame);
        const Quelm_PlayerHandler* p = Quelm_PlayerHandler::Instance();
        if (!p) continue;
        // A hit shows as a crash counted, or in bomb mode as margin lost at once.
        const PlayerRunReadout r = p->readout();
        if (r.crashes > crashes || r.bombHealth < bomb - 1.f) {
            if (out.hits++ == 0) out.firstHitAt = engine.time().time;
            if (before.rearEnd) ++out.rearEnded;
        }
        crashes = r.crashes;
        bomb = r.bombHealth;
        if (p->isGameOver()) {
            out.ended = true;
            break;
        }
    }
    if (const Quelm_PlayerHandler* p = Quelm_PlayerHandler::Instance()) {
        const PlayerRunReadout r = p->readout();
        out.score = r.score;
        out.totals = r;
        out.endReason = p->endReason();
        out.crashes = r.crashes;
        out.bombHealth = r.bombHealth;
        if (const auto* run = engine.activeScene().findObjectOfType<Quelm_GamePlayHandler>())
            out.money = runEarnings(r, run->readout(), RunSettings::instance()).total;
    }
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
