#include "app/run_record.h"

namespace bl::app {

RunRecorder::RunRecorder(Engine& engine) : engine_(engine) {
    died_ = PlayerRunView::OnPlayerDied.subscribe([this](PlayerRunView&) {
        if (!gameOverAt_) gameOverAt_ = engine_.time().timeSinceLevelLoad;
    });
}

RunRecorder::~RunRecorder() { PlayerRunView::OnPlayerDied.unsubscribe(died_); }

void RunRecorder::sceneLoaded(Scene& scene) {
    scenes_.push_back({scene.buildIndex(), scene.name(), engine_.time().realtimeSinceStartup});
    gameOverAt_.reset();
}

void RunRecorder::sceneUnloading(Scene& scene) {
    if (!finished_) capture(scene);
}

void RunRecorder::finish(Engine& engine) {
    if (finished_) return;
    if (engine.hasScene()) capture(engine.activeScene());
    finished_ = true;
}

void RunRecorder::capture(Scene& scene) {
    // The race set-up that was switched on is the scene's race.
    if (const auto* race = scene.findObjectOfType<racekit::RaceDirector>())
        races_.push_back(racekit::summarizeRace(*race));
    auto* player = scene.findObjectOfType<PlayerRunView>(true);
    if (!player) return;
    // A vehicle in a scene without the run's dashboard (a showroom) is no run.
    if (!player->enabled()) return;
    TrafficRunRecord r;
    r.scene = scene.name();
    r.player = player->readout();
    if (auto* run = scene.findObjectOfType<GamePlayView>(true)) r.mode = run->readout().mode;
    r.gameOverAt = gameOverAt_;
    runs_.push_back(std::move(r));
}

}  // namespace bl::app
