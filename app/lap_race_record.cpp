/*
 * Turns each lap scene that ends, by unloading or with the run, into one record copied from its
 * LapRaceOutcome.
 */
#include "app/lap_race_record.h"

#include "race/lap_outcome.h"
#include "race/lap_race.h"

namespace bl::app {

void LapRaceRecorder::sceneUnloading(Scene& scene) {
    if (!finished_) capture(scene);
}

void LapRaceRecorder::finish(Engine& engine) {
    if (finished_) return;
    if (engine.hasScene()) capture(engine.activeScene());
    // Set after the last capture, so a later unloading of the same scene adds no second record.
    finished_ = true;
}

void LapRaceRecorder::capture(Scene& scene) {
    // A lap scene is one with the start/finish line's StartRace.
    if (!scene.findObjectOfType<StartRace>(true)) return;
    LapRaceRecord r;
    r.scene = scene.name();
    if (const LapRaceOutcome* outcome = scene.findSystem<LapRaceOutcome>()) {
        r.laps = outcome->playerLaps;
        r.winner = outcome->winnerName();
        if (outcome->decided()) r.decidedAt = outcome->decidedAt();
        // A negative time leaves playerTime empty, while 0.0 is kept.
        if (outcome->playerTime >= 0.0) r.playerTime = outcome->playerTime;
    }
    races_.push_back(std::move(r));
}

}  // namespace bl::app
