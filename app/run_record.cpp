/*
 * Keeps what each scene came to, read while its objects still exist. Loading a scene notes the
 * visit and clears the time of death, which the death event fills during play. Unloading captures
 * the race, the traffic run and their challenge codes. Finishing captures the scene still running
 * and then blocks further captures, so its later unloading adds nothing twice.
 */
#include "app/run_record.h"

#include <cmath>

#include "core/challenge.h"
#include "platform/store/save_store.h"
#include "scenes/challenge_setup.h"

namespace bl::app {

RunRecorder::RunRecorder(Engine& engine) : engine_(engine) {
    died_ = PlayerRunView::OnPlayerDied.subscribe([this](PlayerRunView&) {
        // Only the first death since the scene loaded counts.
        if (!gameOverAt_) gameOverAt_ = engine_.time().timeSinceLevelLoad;
    });
}

// The handler holds this object's address, so it must not outlive it.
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

namespace {

ChallengeRecord challengeRecord(const Scene& scene, std::uint32_t result, bool finished) {
    // An unfinished race puts 0 into its code instead of its time. Without an active store the
    // code stays empty.
    ChallengeRecord c{scene.name(), {}, result, finished, std::nullopt};
    if (const SaveStore* store = SaveStore::active())
        if (auto made = scenes::challengeOf(*store, scene.buildIndex(), challenges::playSeed(), finished ? result : 0))
            c.code = encodeChallenge(*made);
    if (challenges::playingChallenge() && challenges::active() && challenges::active()->scene == scene.buildIndex())
        c.beaten = beats(*challenges::active(), result, finished);
    return c;
}

}  // namespace

void RunRecorder::capture(Scene& scene) {
    // The race set-up that was switched on is the scene's race.
    if (const auto* race = scene.findObjectOfType<racekit::RaceDirector>()) {
        // The player's time becomes whole hundredths: 83.456 s is kept as 8346.
        races_.push_back(racekit::summarizeRace(*race));
        for (const racekit::RacerSummary& r : races_.back().racers)
            if (r.player)
                challenges_.push_back(challengeRecord(
                    scene, static_cast<std::uint32_t>(std::lround(std::max(0.f, r.totalSeconds) * 100.f)), r.finished));
    }
    auto* player = scene.findObjectOfType<PlayerRunView>(true);
    if (!player) return;
    // A vehicle in a scene without the run's dashboard (a showroom) is no run.
    if (!player->enabled()) return;
    TrafficRunRecord r;
    r.scene = scene.name();
    r.player = player->readout();
    if (auto* run = scene.findObjectOfType<GamePlayView>(true)) r.mode = run->readout().mode;
    r.gameOverAt = gameOverAt_;
    // Points are cut down to whole ones, never rounded up.
    challenges_.push_back(
        challengeRecord(scene, static_cast<std::uint32_t>(std::max(0.f, std::floor(r.player.score))), true));
    runs_.push_back(std::move(r));
}

}  // namespace bl::app
