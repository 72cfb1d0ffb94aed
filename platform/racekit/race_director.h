#pragma once
// The race manager of a circuit-race scene. It spawns the player and the opponents on their
// grid slots, holds the starting grid, counts down, keeps every racer's statistics and the
// ranking, knocks racers out by the rules of the race type, finishes the race, pays the
// finish reward, stores the scene's best lap and starts the replay by itself. It tells the race
// screens (RaceScreens::current()) at each of those moments, and records what happened for the
// runner's report.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/racekit/race_rules.h"
#include "platform/racekit/race_time.h"
#include "platform/racekit/rank_board.h"

namespace bl {
class GameObject;
class Rigidbody;
}  // namespace bl

namespace bl::racekit {

class DriftScorer;
class RaceDriver;
class RacerStats;
class ReplayRecorder;
class Track;
struct RacerNeighbour;

enum class RaceState { StartingGrid, Racing, Paused, Complete, KnockedOut, Replay };

std::string_view raceTypeName(RaceType type);
std::string_view raceStateName(RaceState state);

/// One place of the reward table (entry 1 for the winner).
struct RaceReward {
    int currency = 0;
};

/// A racer to spawn: the vehicle template copied onto its grid slot and the name shown.
struct RacerEntry {
    std::string vehicle;  // template name
    std::string name;
    /// Height of the vehicle's origin above the road at rest.
    float rideHeight = 0.8f;
};

/// A change of race state at a race time, for reports.
struct RaceStateChange {
    RaceState state = RaceState::StartingGrid;
    double sceneTime = 0.0;
};

class RaceDirector : public Component {
    BL_COMPONENT(RaceDirector)
public:
    RaceDirector();
    ~RaceDirector() override;

    /// The active race manager of the scene (the one race set-up that is switched on).
    static RaceDirector* instance();
    static std::string FormatRaceTime(float seconds) { return racekit::FormatRaceTime(seconds); }

    // ---- per-scene settings ----
    RaceType raceType = RaceType::Circuit;
    /// What the race type means (race_rules.h): everything here and in the screens that
    /// depends on the type reads this row.
    const RaceRules& rules() const { return rulesOf(raceType); }
    int totalLaps = 3;
    /// How many of `opponents` race (the grid takes at most this many).
    int opponentCount = 3;
    /// 1 easy, 2 medium, 3 hard. Each opponent drives its own shade of it (DriverSkill::at),
    /// spread evenly over aiDifficulty ± skillSpread and dealt out to the grid by chance.
    int aiDifficulty = 2;
    float skillSpread = 0.5f;
    /// The skill of the computer driver on the player's car (autopilot, after the finish): a
    /// good player, as quick as the best of a hard field, so from mid-grid it wins some hard
    /// races and loses others.
    float autopilotLevel = 3.5f;
    /// The player's grid slot, 0 the pole; below 0 the middle of the grid (the back half when
    /// the field is even). The opponents fill the other slots in their order.
    int playerGridSlot = -1;
    /// Slipstream for every racer, the player's car too: the tow (m/s²) at 40 m/s right behind
    /// another racer; 0 switches it off.
    float slipstreamTow = 2.5f;  // kDefaultSlipstreamTow
    /// The first number of the count-down, and the wait before it.
    int countDownFrom = 3;
    float countDownDelay = 1.f;
    /// How long the racers sit on the grid before the starting-grid camera and screen.
    float startingGridWait = 4.2f;
    /// The race starts by itself this long after the scene starts, unless the grid screen's
    /// start button started the count-down first. 0 or less waits for the button.
    float autoStartAfter = 7.2f;
    /// Race messages (knock-outs, final lap, best time, traps, bonuses) on or off.
    bool raceMessages = true;
    /// Elimination: the last racer goes out every this many seconds.
    float eliminationInterval = 30.f;
    /// Time trial and checkpoints: seconds on the clock at the start, and the seconds each time
    /// checkpoint adds (by index along the lap; the last value repeats, none adds nothing).
    float startTime = 60.f;
    std::vector<float> timeCheckpointBonuses{15.f};
    /// Drift medal thresholds, points.
    float goldDriftPoints = 30000.f;
    float silverDriftPoints = 20000.f;
    float bronzeDriftPoints = 10000.f;
    /// The reward table, one entry per finishing place.
    std::vector<RaceReward> rewards{{1000}, {500}, {250}};
    /// Starts the replay by itself once the race is complete, when one was recorded.
    bool autoReplay = true;
    /// The player's car is driven by the computer driver (headless runs; a time trial that
    /// drives itself says "Auto Drive...").
    bool autopilot = false;
    /// Racers spawned from player-vehicle templates carry the game's own components; the
    /// scene switches off what does not belong in a race here (isPlayer false for opponents).
    std::function<void(GameObject& racer, bool isPlayer)> onRacerSpawned;

    // ---- content ----
    const Track* track = nullptr;
    RacerEntry player;
    std::vector<RacerEntry> opponents;
    /// Where the racers are spawned under (the scene root when empty).
    Ref<GameObject> racersParent;
    /// Cameras switched at the grid and at the replay; each may be empty.
    Ref<GameObject> raceCamera;
    Ref<GameObject> startingGridCamera;
    Ref<GameObject> replayCamera;

    // ---- keys of the store, authored by the scene (the kit spells none itself) ----
    std::string bestTimeKey;       // race time text of the scene's best lap
    std::string bestTimeFloatKey;  // the same in seconds
    std::string currencyKey;       // the player's money, for the finish reward
    std::string difficultyKey;     // the difficulty bought in the garage, 1 to 3; when it holds
                                   // one, the opponents drive at it instead of aiDifficulty

    // ---- the race now ----
    RaceState raceState() const { return state_; }
    /// Seconds since "GO!".
    float raceTime() const { return raceTime_; }
    /// Seconds until the next elimination.
    float eliminationCounter() const { return eliminationCounter_; }
    bool started() const { return started_; }

    RankBoard* rankBoard() const { return rankBoard_.get(); }
    ReplayRecorder* replayRecorder() const { return replay_.get(); }
    GameObject* playerObject() const { return playerObject_.get(); }
    RacerStats* playerStats() const;
    DriftScorer* playerDrift() const;
    /// Every racer spawned, the player first.
    std::span<const Ref<GameObject>> racers() const { return racers_; }
    RaceDriver* driverOf(const GameObject& racer) const;

    // ---- controls ----
    /// The pause toggle of the race screen: racing <-> paused (time scale and sound follow).
    /// Does nothing on the grid, once the race is over, or in the replay.
    void TogglePause();
    /// The count-down the grid screen's start button runs (on the screens' own object).
    /// Nothing in a time trial, or once the race has left the grid.
    Routine CountDown(float delay);
    /// Replay from the results, back to them, and from its beginning again.
    void StartReplay();
    void ExitReplay();
    void RestartReplay();

    // ---- for reports and tests ----
    std::span<const RaceStateChange> stateChanges() const { return stateChanges_; }
    /// Currency paid to the player at the finish.
    int rewardPaid() const { return rewardPaid_; }
    /// The player's finishing place, 0 before the finish.
    int finishPlace() const { return finishPlace_; }
    /// Racers still racing (neither finished nor knocked out).
    int racersStillRacing() const;
    /// The race's own figures, for reports and balancing. They stop at the complete state.
    struct Figures {
        int passes = 0;  // places gained on track between racers still racing
        int passesAfter30s = 0;
        int leadChanges = 0;
        int leadChangesAfter30s = 0;
    };
    const Figures& figures() const { return figures_; }
    /// True once the race is complete: the figures, clocks and counters no longer change.
    bool frozen() const { return frozen_; }

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;

private:
    struct Racer;

    void spawnRacers();
    void setState(RaceState state);
    Routine startingGrid();
    void startTimeTrial();
    void go();
    void switchCamera(GameObject* on);
    void stepRacer(Racer& r, float dt);
    void updateDistanceToCheckpoint(Racer& r);
    void lapDone(Racer& r);
    void finishRacer(Racer& r);
    void knockOut(Racer& r);
    Racer* lastStillRacing();
    void checkKnockouts(float dt);
    void fillNeighbours();
    void slipstream(float dt);
    void freezeFigures();
    int playerSlot(int total) const;
    void storeBestLap(float seconds);
    void payReward(int place);
    void message(std::string_view text, float seconds);
    float timeBonus(int index) const;

    RaceState state_ = RaceState::StartingGrid;
    bool started_ = false;  // "GO!" has been given
    bool countingDown_ = false;
    bool spawned_ = false;
    float raceTime_ = 0.f;
    float eliminationCounter_ = 0.f;
    float finishTimer_ = -1.f;  // counts to the complete state after the player finishes
    float goTextTimer_ = -1.f;  // clears the time trial's "GO!"
    float replayEndTimer_ = 0.f;
    int knockoutLap_ = 1;  // lap knockout: the lap whose last racer goes next
    int knockedOutCount_ = 0;
    int finishedCount_ = 0;
    int finishPlace_ = 0;
    int rewardPaid_ = 0;
    float savedVolume_ = 1.f;
    bool frozen_ = false;
    Figures figures_;
    const RacerStats* leader_ = nullptr;

    Ref<RankBoard> rankBoard_;
    Ref<ReplayRecorder> replay_;
    Ref<GameObject> playerObject_;
    std::vector<Ref<GameObject>> racers_;
    std::vector<Racer> racerData_;
    std::vector<int> previousRank_;
    std::vector<Rigidbody*> towed_;  // the racers' bodies for the slipstream, sized at the spawn
    std::vector<RacerNeighbour> neighbours_;
    std::vector<RaceStateChange> stateChanges_;
};

}  // namespace bl::racekit
