#include "platform/racekit/rank_board.h"

#include "platform/engine/game_object.h"
#include "platform/racekit/racer_stats.h"

namespace bl::racekit {
namespace {

enum class Group { Finished = 0, Racing = 1, Out = 2 };

Group groupOf(const RacerStats& s) {
    if (s.knockedOut) return Group::Out;
    if (s.finished) return Group::Finished;
    return Group::Racing;
}

/// Checkpoints passed, with the start line counted once crossed from the grid: a car still
/// short of the line is a whole sector behind one that has crossed it.
int sectorsPassed(const RacerStats& s) { return s.checkpoint + (s.raceProgress >= 0.f ? 1 : 0); }

/// True when a belongs strictly ahead of b; equal racers keep their order.
bool ahead(const RacerStats& a, const RacerStats& b, RankOrder order) {
    if (order != RankOrder::Progress) {
        // Scored races rank every racer still in, finished or not, by the score.
        const bool aOut = a.knockedOut, bOut = b.knockedOut;
        if (aOut != bOut) return bOut;
        if (aOut) return a.knockoutOrder > b.knockoutOrder;
        if (order == RankOrder::SpeedRecord) return a.speedRecord > b.speedRecord;
        return a.driftPoints > b.driftPoints;
    }
    const Group ga = groupOf(a), gb = groupOf(b);
    if (ga != gb) return ga < gb;
    switch (ga) {
        case Group::Finished: return a.finishOrder < b.finishOrder;
        case Group::Out: return a.knockoutOrder > b.knockoutOrder;
        case Group::Racing: break;
    }
    if (a.lapsDone != b.lapsDone) return a.lapsDone > b.lapsDone;
    if (sectorsPassed(a) != sectorsPassed(b)) return sectorsPassed(a) > sectorsPassed(b);
    return a.distanceToCheckpoint < b.distanceToCheckpoint;
}

}  // namespace

const RankEntry* RankBoard::at(int place) const {
    if (place < 1 || place > totalRacers()) return nullptr;
    return &entries_[static_cast<std::size_t>(place - 1)];
}

void RankBoard::clear() {
    entries_.clear();
    current_ = 0;
}

void RankBoard::add(GameObject& racer, RacerStats& stats) {
    entries_.push_back({&racer, &stats, stats.speedRecord});
    stats.rank = totalRacers();
    if (!stats.knockedOut) ++current_;
}

void RankBoard::sort(RankOrder order) {
    // Insertion sort: stable, in place, and quick for a grid of a few racers.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        RankEntry moving = entries_[i];
        std::size_t j = i;
        while (j > 0 && ahead(*moving.stats, *entries_[j - 1].stats, order)) {
            entries_[j] = entries_[j - 1];
            --j;
        }
        entries_[j] = moving;
    }
    current_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RankEntry& e = entries_[i];
        e.stats->rank = static_cast<int>(i) + 1;
        e.speedRecord = e.stats->speedRecord;
        if (!e.stats->knockedOut) ++current_;
    }
}

}  // namespace bl::racekit
