// One frame of a scene with 1,000 components, and of the game's own garage, shop (each tab),
// traffic run and races, with the heap allocations a steady frame makes (the counting operator new
// below lives in this program only). A steady frame should make none.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"

#include "bench/allocation_counter.h"

using bench::allocations;

namespace {

class Spinner : public bl::Component {
    BL_COMPONENT(Spinner)
public:
    float angle = 0.f;
    void update() override {
        angle += 90.f * time().deltaTime;
        transform().setLocalEulerAngles({0.f, angle, 0.f});
    }
    void fixedUpdate() override { velocity += 0.01f; }
    float velocity = 0.f;
};

class Blinker : public bl::Component {
    BL_COMPONENT(Blinker)
public:
    int blinks = 0;
    void start() override { startRoutine(blink()); }
    bl::Routine blink() {
        for (;;) {
            co_await bl::waitSeconds(0.1);
            ++blinks;
        }
    }
};

void buildBenchScene(bl::Scene& s) {
    for (int i = 0; i < 100; ++i) {
        bl::GameObject& parent = s.createObject("Car");
        parent.setTag("Traffic");
        for (int c = 0; c < 8; ++c) parent.addComponent<Spinner>();
        bl::GameObject& child = s.createObject("Wheel", &parent);
        child.addComponent<Spinner>();
        child.addComponent<Blinker>();
    }
}

void BM_Frame1000Components(benchmark::State& state) {
    bl::log::setEcho(false);
    bl::Engine engine;
    engine.setBuildList({{"Bench", buildBenchScene}});
    engine.startScene(0);
    engine.runFrames(120, 1.0 / 60);  // past every start and first allocation
    std::size_t before = allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.runFrame(1.0 / 60);
        ++frames;
    }
    std::size_t made = allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(made) / static_cast<double>(frames) : 0.0;
    state.counters["components"] = static_cast<double>(engine.activeScene().findObjectsOfType<bl::Component>().size());
}
BENCHMARK(BM_Frame1000Components);

/// The game as it starts, on a fresh store in a folder of its own (removed at the end).
class Game {
public:
    Game() : dir_(std::filesystem::temp_directory_path() / ("buslane-bench-" + std::to_string(getpid()))) {
        bl::log::setEcho(false);
        std::filesystem::create_directories(dir_);
        store_ = bl::SaveStore::open(dir_ / "save.db");
        bl::SaveStore::setActive(store_.get());
        // Past the first-run privacy question, with money to spend.
        store_->setInt(bl::keys::privacy, 1);
        store_->setInt(bl::keys::currency, 100000);
        // A run's first traffic hit adds the hit-money key to a fresh store, an event the run
        // allows to allocate; whether one falls in the measured frames depends on how many the
        // clock lets run, so the key is there from the start.
        store_->setInt(bl::keys::money, 0);
        bl::scenes::registerTemplates();
        engine.setBuildList(bl::scenes::buildList());
        bl::Adverts::install<bl::RecordingAdService>(engine);
        bl::enableUiInput(engine);
    }
    ~Game() {
        bl::SaveStore::setActive(nullptr);
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool press(const char* button) { return engine.activeScene().system<bl::UiSystem>().press(button); }

    bl::Engine engine;

private:
    std::filesystem::path dir_;
    std::unique_ptr<bl::SaveStore> store_;
};

/// Runs the benchmark's frames and reports the heap allocations each made on average.
void measureFrames(benchmark::State& state, bl::Engine& engine) {
    engine.runFrames(120, 1.0 / 60);  // past the starts, the first texts and the routines' first waits
    const std::size_t before = allocations.load();
    std::int64_t frames = 0;
    bench::tracing = bench::traceWanted();
    for (auto _ : state) {
        engine.runFrame(1.0 / 60);
        ++frames;
    }
    bench::tracing = false;
    const std::size_t made = allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(made) / static_cast<double>(frames) : 0.0;
}

void BM_GarageFrame(benchmark::State& state) {
    Game game;
    game.engine.startScene(bl::scene_table::kMainMenu);
    game.engine.runFrames(2, 1.0 / 60);
    game.press("Garage");
    measureFrames(state, game.engine);
}
BENCHMARK(BM_GarageFrame);

/// The shop's page open on one tab: 0 paint, 1 wheels, 2 upgrades, 3 paint with a colour tried
/// on the vehicle.
void BM_ShopFrame(benchmark::State& state) {
    static const char* const tabs[] = {"BodyPaintTab", "RimTab", "UpgradeTab", "BodyPaintTab"};
    Game game;
    game.engine.startScene(bl::scene_table::kMainMenu);
    game.engine.runFrames(2, 1.0 / 60);
    game.press("Garage");
    game.press("UpgradeCarButton");
    game.engine.runFrames(2, 1.0 / 60);
    if (!game.press(tabs[state.range(0)])) state.SkipWithError("the shop's tab could not be pressed");
    if (state.range(0) == 3 && !game.press("PaintRed")) state.SkipWithError("no paint to try on");
    measureFrames(state, game.engine);
}
BENCHMARK(BM_ShopFrame)->DenseRange(0, 3);

/// A traffic run by day, the autopilot driving, after the countdown: a free ride (the fifth
/// mode choice), which no hit ends, so no frame measured is a results screen's.
void BM_RunFrame(benchmark::State& state) {
    Game game;
    bl::SaveStore::active()->setInt(bl::keys::selectedModeIndex, 4);
    game.engine.addService<bl::Autopilot>();
    game.engine.startScene(bl::scene_table::kHighwayDay);
    game.engine.runFrames(600, 1.0 / 60);
    measureFrames(state, game.engine);
}
BENCHMARK(BM_RunFrame);

/// A race from its grid, past the start lights: 0 the circuit race on the oval, 1 the lap race.
void BM_RaceFrame(benchmark::State& state) {
    static const int scenes[] = {bl::scene_table::kOvalCircuit, bl::scene_table::kLapRace};
    Game game;
    game.engine.addService<bl::Autopilot>();
    if (!game.engine.startScene(scenes[state.range(0)])) state.SkipWithError("the race scene did not start");
    game.engine.runFrames(600, 1.0 / 60);
    measureFrames(state, game.engine);
}
BENCHMARK(BM_RaceFrame)->DenseRange(0, 1);

}  // namespace

BENCHMARK_MAIN();
