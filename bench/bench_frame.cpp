// One frame of a scene with 1,000 components, and the heap allocations a steady frame makes
// (the counting operator new below lives in this program only).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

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

}  // namespace

BENCHMARK_MAIN();
