#pragma once
// The player's run handler, one on every player vehicle: it turns the vehicle's motion into the
// run's numbers (score, distance, fast and wrong-way time, combo, time left, bomb margin),
// applies the rules of the modes, finds near misses with three short rays and takes the
// traffic hits, put-backs and the end of the run. The template's panels follow it through the
// three run events of PlayerRunView and read it through readout().
//
// Scoring and modes: player_handler.cpp; near misses: near_miss.cpp; hits, recovery and game
// over: player_collisions.cpp.

#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/traffic/run_views.h"

namespace bl {

class GameObject;
class RoadGenerator;
class TrafficSpawner;
class Rigidbody;
class VehicleController;
class Quelm_GamePlayHandler;

class Quelm_PlayerHandler : public PlayerRunView {
    BL_COMPONENT(Quelm_PlayerHandler)
public:
    // Near-miss rays and points.
    static constexpr float kSideRayLength = 2.f;
    static constexpr float kForwardRayLength = 40.f;
    static constexpr float kComboDivisor = 1.5f;
    static constexpr float kMinPointsFactor = 1.f;
    static constexpr float kMaxPointsFactor = 20.f;
    static constexpr float kPointsPerFactor = 100.f;
    static constexpr float kComboSeconds = 2.f;
    // The clocks and the bomb.
    static constexpr float kTimeAttackSeconds = 100.f;
    static constexpr float kBombArmingSpeed = 80.f;
    static constexpr float kBombRecoveryPerSecond = 5.f;
    static constexpr float kBombDrainPerSecond = 10.f;
    // Hits, put-back and recovery.
    static constexpr int kMoneyPerHit = 5;
    static constexpr double kRearmSeconds = 0.3;
    static constexpr double kPutBackDelaySeconds = 0.001;
    static constexpr float kPutBackBehind = 20.f;
    static constexpr float kPutBackSpeed = 5.f;
    static constexpr int kBlinkPhases = 8;
    static constexpr double kBlinkPhaseSeconds = 0.3;
    static constexpr float kBombDrainPerImpactSpeed = 0.5f;
    static constexpr float kRecoverySlowerThan = 5.f;
    static constexpr float kRecoveryOffRoad = 10.f;
    static constexpr float kRecoveryAhead = 10.f;
    static constexpr float kRecoverySpeed = 20.f;
    static constexpr float kPutBackHeight = 2.f;
    /// The hit that ends a run where hits end it.
    static constexpr int kHitsToEnd = 3;
    /// The stored mode choices the hit rule treats apart: the bomb, and the fifth choice in
    /// which hits are only counted.
    static constexpr int kStoredBomb = 3;
    static constexpr int kStoredHitsNeverEnd = 4;

    Ref<VehicleController> carController;
    Ref<RoadGenerator> roadPooling;
    Ref<Rigidbody> rigid;
    /// Cast the near-miss rays through the physics world even where the run has its traffic
    /// (which answers them from its lane index, every car with a body or not): the way the two
    /// are checked against each other.
    bool rayThroughPhysics = false;

    float score = 0.f;
    float timeLeft = kTimeAttackSeconds;
    int combo = 0;
    int maxCombo = 0;
    float speed = 0.f;
    float distance = 0.f;
    float highSpeedCurrent = 0.f;
    float highSpeedTotal = 0.f;
    float opposideDirectionCurrent = 0.f;
    float opposideDirectionTotal = 0.f;
    int nearMisses = 0;
    bool bombTriggered = false;
    float bombHealth = 100.f;
    int money = 0;
    int crashes = 0;

    /// The scene's handler: the remembered one, or the first active and enabled one.
    static Quelm_PlayerHandler* Instance();

    /// The game-play handler's started flag (false when the scene has none).
    bool gameStarted() const;
    int minimumSpeedForGainScore() const;
    int minimumSpeedForHighSpeed() const;

    /// Finds the tagged parts of the crash blink: "Hi", "W3", "dash", "hands", "light", "light1".
    void getallessentials();
    /// Once per physics step while the run is live: the side rays and the forward ray.
    void CheckNearMisshere();
    /// Once per frame, last: puts a stopped, strayed or fallen vehicle back on the road ahead.
    void CheckStatushere();
    /// Ends the run, once: the vehicle stops answering, adverts are asked for and
    /// OnPlayerDied is raised.
    void OnGameOver();

    bool isGameOver() const { return gameOver; }
    /// A free ride (the fifth mode choice: hits never end it) has no end of its own; leaving it
    /// ends it here, so that its summary shows and pays as any run's does. False, doing
    /// nothing, for any other run or one already over.
    bool endFreeRide();
    /// Why the run ended (None while it goes on, or when it was ended from outside).
    RunEnd endReason() const { return endReason_; }
    /// Hits the vehicle can still take before the run ends, -1 where hits never end it.
    int livesLeft() const;
    int trafficHitCount() const { return count; }
    bool acceptingHits() const { return colliding; }

    PlayerRunReadout readout() const override;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    /// The traffic car a ray of CheckNearMisshere meets first, or null.
    GameObject* trafficAlong(Vec3 origin, Vec3 direction, float length);
    /// The side ray's part of CheckNearMisshere; side 0 left, 1 right.
    void checkSide(int side, Vec3 origin, Vec3 direction);
    /// A counted traffic hit; false when the impact test is to be skipped (a bomb drain).
    bool trafficHit(const Collision& collision);
    void impactTest(const Collision& collision);
    void bombStep(float dt);
    /// Puts the vehicle at (0, y, z) upright, with no spin and the velocity along the road.
    void placeOnRoad(float z, float forwardSpeed);
    Quelm_GamePlayHandler* gamePlay() const;
    bool modeIs(RunMode mode) const;

    Routine box();
    Routine wait2();
    Routine again();
    void showParts(bool visible);

    bool gameOver = false;
    Vec3 previousPosition{0.f};
    // The remembered car on each side; only whether there is one matters, so the text keeps
    // its buffer between cars and the physics step never allocates.
    std::string currentTrafficCarNameLeft, currentTrafficCarNameRight;
    bool hasCarLeft_ = false, hasCarRight_ = false;
    Ref<TrafficSpawner> traffic_;
    bool trafficLooked_ = false;
    float comboTime = 0.f;
    int count = 0;
    std::vector<Ref<GameObject>> hi, W, dashboard, hands;
    Ref<GameObject> needle, needle1;
    bool colliding = true;
    RunEnd endReason_ = RunEnd::None;
    // The stored mode choice, as the hit rule last read it: the dashboard asks every refresh.
    int storedMode_ = 0;
};

/// Fits the run handler to a player vehicle template's root (the object with the
/// VehicleController). The vehicle templates call it, so every copy carries the handler; in a
/// scene without the run's dashboard the handler switches itself off.
void fitRunHandler(GameObject& vehicleRoot);

}  // namespace bl
