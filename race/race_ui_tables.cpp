// The tables of the race screen, filled from the race kit's ranking: the starting grid, the
// live standings, the results and drift results, the replay bar and the reward texts.

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/racekit/replay_recorder.h"
#include "platform/ui/graphic.h"
#include "race/race_ui.h"
#include "race/race_ui_text.h"

namespace bl {

using racekit::RaceDirector;
using raceui::Line;
using raceui::write;

namespace {

const racekit::RankBoard* boardOf(const RaceDirector* race) { return race ? race->rankBoard() : nullptr; }

/// The racer's name, with the speed-trap total in a speed-trap race. The unit has always read
/// mph there, whatever the vehicles measure in.
Line racerName(const racekit::RankEntry& entry, const racekit::RacerStats& stats, bool speedTrap) {
    Line name(stats.racerName);
    if (speedTrap) name.add(" [").add(formatGeneral(entry.speedRecord)).add(" mph]");
    return name;
}

GameObject* holderOf(const RacerInfoUI& row) {
    const Text* position = row.position.get();
    return position ? position->gameObject().parent() : nullptr;
}

/// Rows for places no racer holds are put away rather than shown as empty boxes, when each row
/// has a box of its own (the parent of its position); a row a racer takes is shown again.
void showRowHolders(const std::vector<RacerInfoUI>& rows, std::size_t racers) {
    if (rows.size() > 1 && holderOf(rows[0]) == holderOf(rows[1])) return;  // rows laid straight on a panel
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (GameObject* holder = holderOf(rows[i]); holder && holder->activeSelf() != (i < racers))
            holder->setActive(i < racers);
}

void showMedal(const Ref<Image>& medal, bool shown) {
    if (Image* m = medal.get())
        if (m->gameObject().activeSelf() != shown) m->gameObject().setActive(shown);
}

}  // namespace

void RaceUI::ShowStartingGrid() {
    const racekit::RankBoard* board = boardOf(director());
    if (startingGrid.empty() || !board) return;
    const auto racers = board->racers();
    // A grid with more racers than rows shows the front of it.
    const std::size_t count = std::min(racers.size(), startingGrid.size());
    showRowHolders(startingGrid, racers.size());
    for (std::size_t i = 0; i < count; ++i) {
        const racekit::RacerStats* stats = racers[i].stats;
        if (!stats) return;
        const RacerInfoUI& row = startingGrid[i];
        write(row.position, Line().add(stats->rank));
        write(row.name, stats->racerName);
        write(row.vehicleName, vehicleTitle ? std::string_view(vehicleTitle(stats->vehicleName)) : stats->vehicleName);
    }
}

void RaceUI::ShowInRaceStandings() {
    const RaceDirector* race = director();
    const racekit::RankBoard* board = boardOf(race);
    if (racingUI.inRaceStandings.empty() || !board || board->totalRacers() < 2) return;
    const bool speedTrap = race->rules().speedColumn;
    const auto racers = board->racers();
    const std::size_t count = std::min(racers.size(), racingUI.inRaceStandings.size());
    for (std::size_t i = 0; i < count; ++i) {
        const racekit::RacerStats* stats = racers[i].stats;
        if (!stats) return;
        const RacerInfoUI& row = racingUI.inRaceStandings[i];
        write(row.name, racerName(racers[i], *stats, speedTrap));
        const Rgba colour = stats == player.get() ? racingUI.playerColor : racingUI.normalColor;
        if (Text* t = row.position.get()) t->color = colour;
        if (Text* t = row.name.get()) t->color = colour;
    }
}

void RaceUI::RefreshInRaceStandings() {
    const racekit::RankBoard* board = boardOf(director());
    if (!board || board->totalRacers() < 2) return;
    const std::size_t total = static_cast<std::size_t>(board->totalRacers());
    for (std::size_t i = 0; i < racingUI.inRaceStandings.size() && i < total; ++i)
        if (Text* position = racingUI.inRaceStandings[i].position.get())
            if (GameObject* holder = position->gameObject().parent()) holder->setActive(true);
    // Named from the moment they show: rows of bare numbers over the grid and the count-down
    // look unfinished until the racing state names them.
    ShowInRaceStandings();
}

void RaceUI::ShowRaceResults() {
    const RaceDirector* race = director();
    const racekit::RankBoard* board = boardOf(race);
    if (raceResults.empty() || !board) return;
    const bool speedTrap = race->rules().speedColumn;
    const auto racers = board->racers();
    const std::size_t count = std::min(racers.size(), raceResults.size());
    showRowHolders(raceResults, racers.size());
    for (std::size_t i = 0; i < count; ++i) {
        const racekit::RacerStats* stats = racers[i].stats;
        if (!stats) return;
        const RacerInfoUI& row = raceResults[i];
        write(row.position, Line().add(stats->rank));
        write(row.name, racerName(racers[i], *stats, speedTrap));
        if (stats->knockedOut)
            write(row.totalTime, "Knocked Out");
        else if (stats->finished)
            write(row.totalTime, stats->totalTime);
        else
            write(row.totalTime, "Running...");
        write(row.bestLapTime,
              stats->bestLapTime.empty() ? std::string_view("--:--:--") : std::string_view(stats->bestLapTime));
        write(row.vehicleName, vehicleTitle ? std::string_view(vehicleTitle(stats->vehicleName)) : stats->vehicleName);
    }
}

void RaceUI::ShowDriftResults() {
    const racekit::DriftScorer* drift = driftpointcontroller.get();
    if (!drift) return;
    const racekit::RacerStats* stats = drift->gameObject().getComponent<racekit::RacerStats>();
    write(driftResults.totalPoints, Line("Total Points : ").add(formatN0(drift->totalDriftPoints)));
    if (stats) write(driftResults.driftRaceTime, Line("Time : ").add(stats->totalTime));
    write(driftResults.bestDrift, Line("Best Drift : ").add(formatN0(drift->bestDrift)).add(" pts"));
    write(driftResults.longestDrift, Line("Longest Drift : ").add(formatTwoDecimals(drift->longestDrift)).add(" s"));
    const int rank = stats ? stats->rank : 0;
    showMedal(driftResults.gold, rank == 1);
    showMedal(driftResults.silver, rank == 2);
    showMedal(driftResults.bronze, rank > 2);
}

void RaceUI::ShowReplayUI() {
    const RaceDirector* race = director();
    const racekit::ReplayRecorder* replay = race ? race->replayRecorder() : nullptr;
    if (Image* bar = progressBar.get(); bar && replay) bar->setFillAmount(replay->progress());
}

void RaceUI::SetRewardText(std::string_view currency, std::string_view vehicleUnlock, std::string_view trackUnlock) {
    if (!currency.empty()) write(rewardTexts.rewardCurrency, Line("You won : $").add(currency));
    if (!vehicleUnlock.empty()) write(rewardTexts.rewardVehicle, Line("You Unlocked : ").add(vehicleUnlock));
    if (!trackUnlock.empty()) write(rewardTexts.rewardTrack, Line("You Unlocked : ").add(trackUnlock));
}

}  // namespace bl
