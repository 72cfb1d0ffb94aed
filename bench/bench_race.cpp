// A race of eight on the oval: the player on the autopilot and seven computer drivers, the
// race manager keeping laps, places and the replay. Whole frames of that race against Bullet
// alone stepping the race's world, cloned, the race's poses replayed (the ratio of what the game
// costs over the physics it cannot do without); one fixed step of the race against one fixed
// step of the same eight vehicles on the same track with fixed inputs and no race kit, so the
// difference is the price of the kit and the drivers; and whole frames of the race counted for
// heap allocations (a steady frame should make none; the counting operator new lives in this
// program only). The shipping circuit race (scene OvalCircuit, its screens and HUD included) is
// timed against its own world cloned into bare Bullet in the same way.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/ads/recording_ad_service.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/track.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/ui/ui_input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/build_list.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_scenes.h"
#include "scenes/tracks.h"

#include "bench/allocation_counter.h"
#include "bench/bullet_clone.h"

using bench::allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRacers = 8;
constexpr int kCarIndex = 5;  // the hatchback

const bl::scenes::PlayerVehicleInfo& car() { return bl::scenes::playerVehicles()[kCarIndex]; }

/// The race with the kit: a race manager and its eight racers, already under way.
struct RaceWorld {
    bl::Engine engine;
    bl::racekit::RaceDirector* director = nullptr;

    RaceWorld() {
        bl::log::setEcho(false);
        bl::scenes::registerTemplates();
        engine.setBuildList(
            {{"BenchRace", [this](bl::Scene& s) {
                  const bl::scenes::TrackWorld world = bl::scenes::buildTrackWorld(s, bl::scenes::Circuit::Oval, false);
                  director = s.createObject("RaceManager").addComponentWith<bl::racekit::RaceDirector>([&](auto& d) {
                      d.track = world.track;
                      d.totalLaps = 100;  // never over while measured
                      d.opponentCount = kRacers - 1;
                      d.aiDifficulty = 3;
                      d.autopilot = true;
                      d.autoStartAfter = 1.f;
                      d.startingGridWait = 0.5f;
                      d.countDownDelay = 0.f;
                      d.player = {car().templateName, "You", car().rideHeight};
                      for (int i = 1; i < kRacers; ++i)
                          d.opponents.push_back({car().templateName, "Racer " + std::to_string(i), car().rideHeight});
                      d.onRacerSpawned = bl::scenes::fitRacer;
                  });
              }}});
        engine.startScene(0);
        // Past the count-down and the start's bunching, into racing.
        engine.runFrames(static_cast<int>(15.0 / kFrame), kFrame);
    }
    void step() {
        engine.time().deltaTime = engine.time().fixedDeltaTime;
        engine.time().inFixedStep = true;
        engine.activeScene().runFixedStep(engine.time().fixedDeltaTime);
        engine.time().inFixedStep = false;
    }
    void frame() { engine.runFrame(kFrame); }
    btDiscreteDynamicsWorld& bullet() { return engine.activeScene().system<bl::PhysicsWorld>().bullet(); }
};

/// The same eight vehicles on the same track, driven by fixed inputs: the bare physics.
struct BareWorld {
    bl::Engine engine;

    BareWorld() {
        bl::log::setEcho(false);
        bl::scenes::registerTemplates();
        engine.setBuildList({{"BenchBare", [](bl::Scene& s) {
                                  const bl::scenes::TrackWorld world =
                                      bl::scenes::buildTrackWorld(s, bl::scenes::Circuit::Oval, false);
                                  (void)world;
                              }}});
        engine.startScene(0);
        const bl::racekit::Track& track = bl::scenes::circuitTrack(bl::scenes::Circuit::Oval);
        for (int i = 0; i < kRacers; ++i) {
            const bl::racekit::TrackPose slot = track.gridSlot(i);
            bl::VehicleController* vc = bl::Vehicles::spawn(
                engine.activeScene(), car().templateName, slot.position + (slot.rotation * bl::kUp) * car().rideHeight,
                slot.rotation, false, true, true);
            bl::scenes::fitRacer(vc->gameObject(), false);
            bl::VehicleInput in;
            in.throttle = 0.5f;
            in.steer = 0.f;
            vc->setInput(in);
        }
        engine.runFrames(static_cast<int>(4.0 / kFrame), kFrame);
    }
    void step() {
        engine.time().deltaTime = engine.time().fixedDeltaTime;
        engine.time().inFixedStep = true;
        engine.activeScene().runFixedStep(engine.time().fixedDeltaTime);
        engine.time().inFixedStep = false;
    }
};

void BM_RaceStep(benchmark::State& state) {
    RaceWorld race;
    for (auto _ : state) race.step();
}
BENCHMARK(BM_RaceStep);

void BM_BareVehiclesStep(benchmark::State& state) {
    BareWorld bare;
    for (auto _ : state) bare.step();
}
BENCHMARK(BM_BareVehiclesStep);

/// Both stepped in turn, timed apart, so the ratio compares like with like.
void BM_KitAndDriversOverBareRatio(benchmark::State& state) {
    RaceWorld race;
    BareWorld bare;
    using Clock = std::chrono::steady_clock;
    Clock::duration raceTime{}, bareTime{};
    for (auto _ : state) {
        const auto a = Clock::now();
        race.step();
        const auto b = Clock::now();
        bare.step();
        const auto c = Clock::now();
        raceTime += b - a;
        bareTime += c - b;
    }
    const double r = std::chrono::duration<double, std::micro>(raceTime).count();
    const double b = std::chrono::duration<double, std::micro>(bareTime).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["race_us"] = r / n;
    state.counters["bare_us"] = b / n;
    state.counters["ratio"] = b > 0 ? r / b : 0.0;
}
BENCHMARK(BM_KitAndDriversOverBareRatio);

/// The race's frames against the clone's steps over the same poses, in rounds.
void BM_RaceFrameOverBullet(benchmark::State& state) {
    constexpr int kRound = 50;
    RaceWorld race;
    const double step = race.engine.time().fixedDeltaTime;
    bench::Clone clone(race.bullet(), race.engine.activeScene().system<bl::PhysicsWorld>().actions());
    bench::CloneRounds rounds(race.bullet(), clone, kRound);
    auto& physics = race.engine.activeScene().system<bl::PhysicsWorld>();
    const std::int64_t stepsBefore = physics.stepCount();
    for (auto _ : state) rounds.run([&] { race.engine.runFrame(step); }, step, allocations);
    bench::reportRounds(state.counters, rounds, static_cast<double>(physics.stepCount() - stepsBefore));
    state.counters["racing"] = race.director->raceState() == bl::racekit::RaceState::Racing ? 1 : 0;
}
// 40 rounds are 40 seconds of racing, well inside the hundred laps.
BENCHMARK(BM_RaceFrameOverBullet)->Iterations(40)->Repetitions(3)->Unit(benchmark::kMicrosecond);

/// The shipping circuit race on the oval (scene OvalCircuit: its grid, its screens and head-up
/// display, its camera and sound), as the game starts it, on a fresh store of its own.
class ShippingRace {
public:
    ShippingRace() : dir_(std::filesystem::temp_directory_path() / ("buslane-race-" + std::to_string(getpid()))) {
        bl::log::setEcho(false);
        std::filesystem::create_directories(dir_);
        store_ = bl::SaveStore::open(dir_ / "save.db");
        bl::SaveStore::setActive(store_.get());
        store_->setInt(bl::keys::privacy, 1);
        bl::scenes::registerTemplates();
        engine.setBuildList(bl::scenes::buildList());
        bl::Adverts::install<bl::RecordingAdService>(engine);
        bl::enableUiInput(engine);
        engine.addService<bl::Autopilot>();
        engine.startScene(bl::scene_table::kOvalCircuit);
        director = engine.activeScene().findObjectOfType<bl::racekit::RaceDirector>();
        // Past the starting grid, the count-down and the start's bunching, into racing.
        engine.runFrames(static_cast<int>(15.0 / kFrame), kFrame);
    }
    ~ShippingRace() {
        bl::SaveStore::setActive(nullptr);
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    btDiscreteDynamicsWorld& bullet() { return engine.activeScene().system<bl::PhysicsWorld>().bullet(); }

    bl::Engine engine;
    bl::racekit::RaceDirector* director = nullptr;

private:
    std::filesystem::path dir_;
    std::unique_ptr<bl::SaveStore> store_;
};

/// The shipping race's frames against its world cloned into bare Bullet, in rounds.
void BM_ShippingRaceOverBullet(benchmark::State& state) {
    constexpr int kRound = 50;
    ShippingRace race;
    if (!race.director) {
        state.SkipWithError("the race scene has no race manager");
        return;
    }
    const double step = race.engine.time().fixedDeltaTime;
    auto& physics = race.engine.activeScene().system<bl::PhysicsWorld>();
    bench::Clone clone(race.bullet(), physics.actions());
    bench::CloneRounds rounds(race.bullet(), clone, kRound);
    const std::int64_t stepsBefore = physics.stepCount();
    for (auto _ : state)
        rounds.run(
            [&] {
                bench::tracing = bench::traceWanted();
                race.engine.runFrame(step);
                bench::tracing = false;
            },
            step, allocations);
    bench::reportRounds(state.counters, rounds, static_cast<double>(physics.stepCount() - stepsBefore));
    // 1 while the player is still racing at the end: no finish and no results screen was timed.
    state.counters["racing"] = race.director->raceState() == bl::racekit::RaceState::Racing ? 1 : 0;
}
BENCHMARK(BM_ShippingRaceOverBullet)->Iterations(40)->Repetitions(3)->Unit(benchmark::kMicrosecond);

/// Whole frames of the race under way, counted for heap allocations.
void BM_RaceFrameAllocations(benchmark::State& state) {
    RaceWorld race;
    for (int i = 0; i < 60; ++i) race.frame();
    const std::size_t before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        race.frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1L, frames));
    state.counters["racing"] = race.director->raceState() == bl::racekit::RaceState::Racing ? 1 : 0;
}
BENCHMARK(BM_RaceFrameAllocations)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
