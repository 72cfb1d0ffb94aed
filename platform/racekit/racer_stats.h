#pragma once
// One racer's race as the race screens and reports read it: place, laps and checkpoints, the
// lap clocks as race time text, finish and knock-out, wrong way and the speed-trap record. It
// sits on the racer's vehicle; the race director keeps it current every fixed step. The texts
// change only when their value does (each fits the short-string buffer), so a steady frame
// allocates nothing.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collision.h"

namespace bl::racekit {

class RacerStats : public Component {
    BL_COMPONENT(RacerStats)
public:
    // ---- who ----
    std::string racerName;
    std::string vehicleName;
    bool isPlayer = false;

    // ---- where ----
    /// 1 = leading.
    int rank = 1;
    /// The lap being driven, from 1; laps done + 1 after the finish.
    int lap = 1;
    /// Checkpoints passed since the start, over every lap.
    int checkpoint = 0;
    /// The track's checkpoints per lap.
    int checkpointCount = 0;
    /// Metres along the lap, and along the race (laps unwrapped).
    float lapProgress = 0.f;
    float raceProgress = 0.f;
    /// Metres to the next checkpoint (or the line when none is left on this lap).
    float distanceToCheckpoint = 0.f;

    // ---- clocks, seconds ----
    float currentLapSeconds = 0.f;
    float previousLapSeconds = 0.f;  // 0 before the first lap is done
    float bestLapSeconds = 0.f;      // 0 before the first lap is done
    float totalSeconds = 0.f;
    /// The race time at which this racer's clock started ("GO!", or the line in a time trial).
    float startRaceTime = 0.f;
    /// The same four as race time text; previous and best stay empty until a lap is done.
    std::string currentLapTime;
    std::string previousLapTime;
    std::string bestLapTime;
    std::string totalTime;

    // ---- outcome ----
    bool finished = false;
    bool knockedOut = false;
    /// Order of crossing the finish (1 first), and of going out (1 first); 0 while racing.
    int finishOrder = 0;
    int knockoutOrder = 0;
    /// Driving against the track for more than a moment.
    bool wrongWay = false;
    /// Speed-trap race: the sum of the speeds measured at the traps, in the vehicles' unit.
    float speedRecord = 0.f;
    /// Drift race: the player's drift points; an opponent's is the medal mark it stands for.
    float driftPoints = 0.f;
    /// Seconds of the time limit left (time trial, checkpoints).
    float timeLeft = 0.f;

    // ---- for reports ----
    int lapsDone = 0;
    /// Seconds of every finished lap, in order; sized for the race at the grid.
    std::vector<float> lapSeconds;
    /// Times this racer moved up a place while racing.
    int overtakes = 0;
    /// The longest time the racer made no progress.
    float longestStuckSeconds = 0.f;
    /// Knocks between racers harder than kHardContact (each counted by both racers), and those
    /// after the start's first seconds.
    static constexpr float kHardContact = 3.f;  // m/s
    static constexpr float kStartSeconds = 10.f;
    int hardContacts = 0;
    int hardContactsAfterStart = 0;
    /// Seconds behind the winner at the finish; for a racer still on track when the figures
    /// froze, estimated from its distance to go at its mean pace (gapEstimated then).
    float gapSeconds = 0.f;
    bool gapEstimated = false;
    /// The director counts contacts only while the race is on.
    bool countingContacts = false;

protected:
    void onCollisionEnter(const Collision& c) override {
        if (!countingContacts || finished || knockedOut || !c.gameObject) return;
        if (glm::length(c.relativeVelocity) < kHardContact) return;
        if (!c.gameObject->getComponent<RacerStats>()) return;
        // A knock is one however often the bodies touch and part within the next second.
        if (totalSeconds - lastContactAt_ < 1.f) return;
        lastContactAt_ = totalSeconds;
        ++hardContacts;
        if (totalSeconds > kStartSeconds) ++hardContactsAfterStart;
    }

private:
    float lastContactAt_ = -10.f;
};

}  // namespace bl::racekit
