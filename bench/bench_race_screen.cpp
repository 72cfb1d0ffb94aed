// The race screen over a race of eight on the oval: whole frames of the race under way with the
// screen's head-up display, gauges and standings rewritten every frame, counted for heap
// allocations (a steady frame should make none; the counting operator new lives in this
// program only), the screen's own share of a frame, and whole frames with and without the
// ghost of a best lap driving beside the player.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/racekit/race_director.h"
#include "platform/store/save_store.h"
#include "race/ghost.h"
#include "race/race_ui.h"
#include "scenes/build_list.h"
#include "scenes/ghost_view.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_scenes.h"
#include "scenes/race_screen.h"
#include "scenes/tracks.h"

#include "bench/allocation_counter.h"

using bench::allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRacers = 8;

struct ScreenRace {
    bl::Engine engine;
    bl::RaceUI* screen = nullptr;
    bl::racekit::RaceDirector* director = nullptr;

    std::unique_ptr<bl::SaveStore> store;

    explicit ScreenRace(bool ghost = false) {
        bl::log::setEcho(false);
        bl::scenes::registerTemplates();
        engine.setBuildList(
            {{"BenchRaceScreen", [this, ghost](bl::Scene& s) {
                  screen = &bl::scenes::buildRaceScreen(s);
                  const bl::scenes::TrackWorld world = bl::scenes::buildTrackWorld(s, bl::scenes::Circuit::Oval, false);
                  const auto& car = bl::scenes::playerVehicles()[5];
                  director = s.createObject("RaceManager").addComponentWith<bl::racekit::RaceDirector>([&](auto& d) {
                      d.track = world.track;
                      d.totalLaps = 100;  // never over while measured
                      d.opponentCount = kRacers - 1;
                      d.autopilot = true;
                      d.player = {car.templateName, "You", car.rideHeight};
                      for (int i = 1; i < kRacers; ++i)
                          d.opponents.push_back({car.templateName, "Racer " + std::to_string(i), car.rideHeight});
                      d.onRacerSpawned = bl::scenes::fitRacer;
                  });
                  if (ghost) bl::scenes::addGhost(s, "BenchGhost");
              }}});
        if (ghost) {
            // A kept lap of three minutes along the centre line, so the ghost drives all the
            // while it is measured.
            store = bl::SaveStore::open("");
            const bl::racekit::Track& track = bl::scenes::circuitTrack(bl::scenes::Circuit::Oval, false);
            bl::GhostLap lap;
            lap.lapSeconds = 180.f;
            for (int i = 0; i < 1800; ++i)
                lap.poses.push_back({track.at(static_cast<float>(i) * 2.f).position, bl::identityRotation()});
            store->setString("BenchGhost", lap.encode());
            bl::SaveStore::setActive(store.get());
        }
        engine.startScene(0);
        // Past the grid, the count-down and the first messages, into racing.
        engine.runFrames(static_cast<int>(20.0 / kFrame), kFrame);
    }
};

/// Whole frames of the race with its screen, counted for heap allocations.
void BM_RaceScreenFrameAllocations(benchmark::State& state) {
    ScreenRace race;
    const std::size_t before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        race.engine.runFrame(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1L, frames));
    state.counters["racing"] = race.director->raceState() == bl::racekit::RaceState::Racing ? 1 : 0;
}
BENCHMARK(BM_RaceScreenFrameAllocations)->Iterations(1200);

/// The screen's per-frame work alone: the HUD of the race type, the standings and the gauges.
void BM_RaceScreenUpdate(benchmark::State& state) {
    ScreenRace race;
    for (auto _ : state) {
        race.screen->DefaultUI();
        race.screen->ShowInRaceStandings();
        race.screen->WrongwayUI();
        race.screen->VehicleGUI();
    }
}
BENCHMARK(BM_RaceScreenUpdate);

/// Whole frames of the race, without and with the ghost (its cost is the difference; drawing
/// its see-through meshes is the GL device's, not measured here).
void BM_RaceFrameWithGhost(benchmark::State& state) {
    ScreenRace race(state.range(0) != 0);
    for (auto _ : state) race.engine.runFrame(kFrame);
    const bl::Ghost* ghost = race.engine.activeScene().findObjectOfType<bl::Ghost>();
    state.counters["ghost_shown"] = ghost && ghost->look && ghost->look->activeInHierarchy() ? 1 : 0;
    bl::SaveStore::setActive(nullptr);
}
BENCHMARK(BM_RaceFrameWithGhost)->Arg(0)->Arg(1)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
