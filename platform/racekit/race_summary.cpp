/*
 * Copies a race director's present state into a RaceSummary: the race's own values first, then an
 * entry per racer from the RacerStats on its vehicle, then drift and result figures. Nothing is
 * recalculated here, so mid-race the numbers are simply those reached so far.
 */
#include "platform/racekit/race_summary.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/racer_stats.h"

namespace bl::racekit {

RaceSummary summarizeRace(const RaceDirector& director) {
    RaceSummary s;
    s.scene = director.scene().name();
    s.type = director.raceType;
    s.laps = director.totalLaps;
    s.states.assign(director.stateChanges().begin(), director.stateChanges().end());
    s.state = director.raceState();
    s.raceSeconds = director.raceTime();
    for (const Ref<GameObject>& ref : director.racers()) {
        const GameObject* o = ref.get();
        const RacerStats* stats = o ? o->getComponent<RacerStats>() : nullptr;
        // A racer whose object is gone or carries no RacerStats is left out, so an index in
        // s.racers need not match one in director.racers(). Past this check o is non-null, which
        // the dereference for driverOf below relies on.
        if (!stats) continue;
        RacerSummary r;
        r.name = stats->racerName;
        r.vehicle = stats->vehicleName;
        r.player = stats->isPlayer;
        r.rank = stats->rank;
        r.lapsDone = stats->lapsDone;
        r.lapSeconds = stats->lapSeconds;
        r.bestLapSeconds = stats->bestLapSeconds;
        r.totalSeconds = stats->totalSeconds;
        r.finished = stats->finished;
        r.knockedOut = stats->knockedOut;
        r.overtakes = stats->overtakes;
        r.longestStuckSeconds = stats->longestStuckSeconds;
        // Without a driver, rescues keeps its default 0.
        if (const RaceDriver* d = director.driverOf(*o)) r.rescues = d->rescues();
        r.speedRecord = stats->speedRecord;
        r.gapSeconds = stats->gapSeconds;
        r.gapEstimated = stats->gapEstimated;
        r.hardContacts = stats->hardContacts;
        r.hardContactsAfterStart = stats->hardContactsAfterStart;
        s.racers.push_back(std::move(r));
    }
    // Without a player drift scorer, drift stays disengaged, which differs from a score of zero.
    // The initialiser is positional: keep it in DriftSummary's field order, since swapped floats
    // would still compile.
    if (const DriftScorer* d = director.playerDrift())
        s.drift =
            DriftSummary{d->totalDriftPoints, d->bestDrift, d->longestDrift, d->successfulDrifts(), d->failedDrifts()};
    s.finishPlace = director.finishPlace();
    s.rewardPaid = director.rewardPaid();
    s.figures = director.figures();
    return s;
}

}  // namespace bl::racekit
