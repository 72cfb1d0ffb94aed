#pragma once
// The racers in position order. Racers still in the race are ordered by progress (laps, then
// checkpoints, then the distance left to the next checkpoint), or by speed-trap totals in a
// speed-trap race; finishers keep the order they crossed the line in, ahead of those still
// racing; racers knocked out fall to the back in the reverse order they went out. Ties keep the
// previous order, so places do not flicker.

#include <span>
#include <vector>

#include "platform/engine/component.h"

namespace bl {
class GameObject;
}

namespace bl::racekit {

class RacerStats;

/// What orders the racers still in the race.
enum class RankOrder {
    Progress,     // laps, checkpoints, distance to the next checkpoint
    SpeedRecord,  // speed-trap totals
    DriftPoints,  // drift points (a drift race's rivals hold the medal marks)
};

struct RankEntry {
    GameObject* racer = nullptr;
    RacerStats* stats = nullptr;
    /// Speed-trap total of the racer (see RacerStats::speedRecord).
    float speedRecord = 0.f;
};

class RankBoard : public Component {
    BL_COMPONENT(RankBoard)
public:
    /// Every racer that started.
    int totalRacers() const { return static_cast<int>(entries_.size()); }
    /// Racers still in the race (not knocked out).
    int currentRacers() const { return current_; }
    /// First = leading.
    std::span<const RankEntry> racers() const { return entries_; }
    const RankEntry* at(int place) const;

    // ---- kept by the race director ----
    void clear();
    /// Adds a racer at the back (the grid order is the first ranking).
    void add(GameObject& racer, RacerStats& stats);
    /// Re-sorts and writes each racer's rank. Stable, and allocation-free.
    void sort(RankOrder order = RankOrder::Progress);

private:
    std::vector<RankEntry> entries_;
    int current_ = 0;
};

}  // namespace bl::racekit
