#pragma once
// What the traffic template sees of the run. The game's own run handlers (the player handler on
// the vehicle and the scene's game-play handler) derive from these views; the template's panels,
// camera, traffic and bomb light read them and follow the three run events, and never include
// the game's folders.

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace bl {

/// Why a run ended, for the results to say so.
enum class RunEnd { None = 0, Crashed, TimeUp, BombExploded, RideLeft };

/// The run's numbers as the panels show them.
struct PlayerRunReadout {
    float score = 0.f;
    float speed = 0.f;     // km/h
    float distance = 0.f;  // km
    float highSpeedCurrent = 0.f;
    float highSpeedTotal = 0.f;
    float opposideDirectionCurrent = 0.f;
    float opposideDirectionTotal = 0.f;
    float timeLeft = 0.f;
    float bombHealth = 100.f;
    bool bombTriggered = false;
    int combo = 0;
    int maxCombo = 0;
    int nearMisses = 0;
    int crashes = 0;
    /// Run money from traffic hits so far.
    int money = 0;
    /// Hits the vehicle can still take before the run ends; -1 where hits never end it (the
    /// bomb drains instead, or the choice that only counts them).
    int livesLeft = -1;
    RunEnd endReason = RunEnd::None;
};

/// The player's run handler, one on the player's vehicle.
class PlayerRunView : public Component {
public:
    virtual PlayerRunReadout readout() const = 0;

    /// Raised when the handler is enabled on a freshly spawned vehicle.
    static inline Event<PlayerRunView&> OnPlayerSpawned;
    /// Raised at each near miss with its points (whole) and side (0 left, 1 right).
    static inline Event<PlayerRunView&, int, int> OnNearMiss;
    /// Raised once when the run ends.
    static inline Event<PlayerRunView&> OnPlayerDied;
};

/// The run's modes, as stored.
enum class RunMode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };
enum class RunLighting { Day = 0, Night = 1, Rainy = 2, Snowy = 3 };

struct GamePlayReadout {
    bool gameStarted = false;
    RunMode mode = RunMode::OneWay;
    RunLighting dayOrNight = RunLighting::Day;
    /// The distance bonuses this run has paid into the garage's money so far.
    int distanceBonus = 0;
    /// The mode's best score as it stood when the run began; keepsBest is false where the
    /// mode keeps none.
    int previousBest = 0;
    bool keepsBest = false;
};

/// The scene's game-play handler, one per run scene.
class GamePlayView : public Component {
public:
    virtual GamePlayReadout readout() const = 0;
};

}  // namespace bl
