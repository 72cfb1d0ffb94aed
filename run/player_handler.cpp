/*
 * Drives the player's side of a run: each frame it turns the vehicle's speed and position into
 * distance, score, timers and mode outcomes. awake finds the vehicle's parts or disables the
 * handler, and start gathers the tagged objects that blink after a hit. update and fixedUpdate
 * wait for the game-play handler's gameStarted flag and stop at gameOver. readout copies the
 * counters, which the collision and near-miss code also changes.
 */
#include "run/player_handler.h"

#include <algorithm>
#include <cmath>

#include "core/keys.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/traffic/dashboard.h"
#include "platform/traffic/road_generator.h"
#include "platform/traffic/run_settings.h"
#include "platform/vehicle/vehicle_controller.h"
#include "run/gameplay_handler.h"

namespace bl {
namespace {

Ref<Quelm_PlayerHandler>& rememberedPlayer() {
    static Ref<Quelm_PlayerHandler> slot;
    return slot;
}

}  // namespace

Quelm_PlayerHandler* Quelm_PlayerHandler::Instance() {
    Ref<Quelm_PlayerHandler>& slot = rememberedPlayer();
    // A remembered handler is returned as it is; the scan below runs only while the slot is empty
    // and takes the first enabled handler on an active object not marked for destruction.
    if (Quelm_PlayerHandler* p = slot.get()) return p;
    Engine* e = Engine::current();
    if (!e || !e->hasScene()) return nullptr;
    // A loop rather than findObjectsOfType: the game-play handler asks every frame, also
    // before the vehicle is there, and this must not allocate.
    for (const auto& object : e->activeScene().objects()) {
        if (object->destroyRequested() || !object->activeInHierarchy()) continue;
        if (auto* p = object->getComponent<Quelm_PlayerHandler>(); p && p->enabled()) {
            slot = Ref<Quelm_PlayerHandler>(p);
            return p;
        }
    }
    return nullptr;
}

Quelm_GamePlayHandler* Quelm_PlayerHandler::gamePlay() const { return Quelm_GamePlayHandler::Instance(); }

bool Quelm_PlayerHandler::gameStarted() const {
    const Quelm_GamePlayHandler* g = gamePlay();
    return g && g->gameStarted;
}

bool Quelm_PlayerHandler::modeIs(RunMode m) const {
    const Quelm_GamePlayHandler* g = gamePlay();
    // The two enums are matched by number, so RunMode and the game-play handler's Mode must keep
    // the same values. Without a handler no mode matches.
    return g && static_cast<int>(g->mode) == static_cast<int>(m);
}

int Quelm_PlayerHandler::minimumSpeedForGainScore() const { return RunSettings::instance().minimumSpeedForGainScore; }
int Quelm_PlayerHandler::minimumSpeedForHighSpeed() const { return RunSettings::instance().minimumSpeedForHighSpeed; }

void Quelm_PlayerHandler::awake() {
    // The same vehicle template carries the handler into the garage; without the run's
    // dashboard there is no run, and the handler stays inert.
    if (!scene().findObjectOfType<CarDashboardDisplay>(true)) {
        setEnabled(false);
        return;
    }
    carController = Ref<VehicleController>(gameObject().getComponentInParent<VehicleController>());
    roadPooling = Ref<RoadGenerator>(scene().findObjectOfType<RoadGenerator>());
    rigid = Ref<Rigidbody>(gameObject().getComponent<Rigidbody>());
    // Room reserved now lets checkSide store names of up to 32 characters during physics steps
    // without allocating.
    currentTrafficCarNameLeft.reserve(32);
    currentTrafficCarNameRight.reserve(32);
}

void Quelm_PlayerHandler::onEnable() {
    OnPlayerSpawned.invoke(*this);
    if (VehicleController* vc = carController.get(); vc && !vc->engineRunning()) vc->startEngine();
}

void Quelm_PlayerHandler::start() {
    // The garage's turntable has no business turning the vehicle on the road.
    for (const auto& c : gameObject().components())
        if (c->className() == "Rotate") c->setEnabled(false);
    // The vibration service is made on first use: made here, the first hit's frame does not
    // allocate it.
    Haptics::current();
    // livesLeft needs the stored mode before the first hit; trafficHit refreshes it later.
    if (const SaveStore* store = SaveStore::active()) storedMode_ = store->getInt(keys::selectedModeIndex);
    getallessentials();
}

void Quelm_PlayerHandler::getallessentials() {
    auto collect = [this](std::string_view tag, std::vector<Ref<GameObject>>& into) {
        into.clear();
        for (GameObject* o : scene().findGameObjectsWithTag(tag)) into.emplace_back(o);
    };
    collect("Hi", hi);
    collect("W3", W);
    collect("dash", dashboard);
    collect("hands", hands);
    needle = Ref<GameObject>(scene().findWithTag("light"));
    needle1 = Ref<GameObject>(scene().findWithTag("light1"));
}

void Quelm_PlayerHandler::update() {
    if (gameOver || !gameStarted()) return;
    VehicleController* vc = carController.get();
    const float dt = time().deltaTime;
    const RunSettings& settings = RunSettings::instance();

    const float controllerSpeed = vc ? vc->speed() : 0.f;
    speed = controllerSpeed;

    const Vec3 position = transform().position();
    // Distance is kept in kilometres: a frame that moves the vehicle 0.5 metres adds 0.0005.
    distance += glm::length(position - previousPosition) / 1000.f;
    previousPosition = position;

    // At speed 100 a 0.02-second frame adds 100 * 0.001 = 0.1 points, so 5 a second whatever the
    // frame rate.
    if (speed >= static_cast<float>(settings.minimumSpeedForGainScore)) score += controllerSpeed * (dt * 0.05f);

    if (speed >= static_cast<float>(settings.minimumSpeedForHighSpeed)) {
        highSpeedCurrent += dt;
        highSpeedTotal += dt;
    } else {
        highSpeedCurrent = 0.f;
    }

    // The left carriageway (x at or below 0) carries the oncoming traffic in two-way runs.
    if (speed >= static_cast<float>(settings.minimumSpeedForHighSpeed) * 0.5f && position.x <= 0.f &&
        modeIs(RunMode::TwoWay)) {
        // Driving against the traffic counts from half the high-speed limit: with a limit of 100,
        // from 50 up.
        opposideDirectionCurrent += dt;
        opposideDirectionTotal += dt;
    } else {
        opposideDirectionCurrent = 0.f;
    }

    if (modeIs(RunMode::TimeAttack)) {
        timeLeft -= dt;
        if (timeLeft < 0.f) {
            // Held at 0 so the readout shows no negative time. The reason is set before OnGameOver
            // because its listeners can read it.
            timeLeft = 0.f;
            if (!gameOver) endReason_ = RunEnd::TimeUp;
            OnGameOver();
        }
    }

    comboTime += dt;

    if (modeIs(RunMode::Bomb)) bombStep(dt);

    // checkSide sets comboTime back to 0 on a near miss, so a combo lasts only while passes follow
    // each other within kComboSeconds.
    if (comboTime >= kComboSeconds) combo = 0;

    CheckStatushere();
}

// The first frame above the arming speed only arms the bomb; after that, health recovers above
// that speed and drains at or below it. Before arming, slow driving costs nothing.
void Quelm_PlayerHandler::bombStep(float dt) {
    if (speed > kBombArmingSpeed) {
        if (bombTriggered)
            bombHealth += kBombRecoveryPerSecond * dt;
        else
            bombTriggered = true;
    } else if (bombTriggered) {
        bombHealth -= kBombDrainPerSecond * dt;
    }
    // A drain from 0.2 to -0.1 lands on 0 and sets the bomb off; recovery stops at 100.
    bombHealth = std::clamp(bombHealth, 0.f, 100.f);
    if (bombHealth > 0.f || gameOver) return;
    scene().instantiate(RunSettings::instance().explosionEffect, transform().position(), transform().rotation());
    // update still calls CheckStatushere in this frame, and a kinematic body makes that check
    // return, so the wreck is not put back on the road.
    if (Rigidbody* body = rigid.get()) body->setKinematic(true);
    endReason_ = RunEnd::BombExploded;
    OnGameOver();
}

void Quelm_PlayerHandler::fixedUpdate() {
    if (!gameOver && gameStarted()) CheckNearMisshere();
}

PlayerRunReadout Quelm_PlayerHandler::readout() const {
    PlayerRunReadout r;
    r.score = score;
    r.speed = speed;
    r.distance = distance;
    r.highSpeedCurrent = highSpeedCurrent;
    r.highSpeedTotal = highSpeedTotal;
    r.opposideDirectionCurrent = opposideDirectionCurrent;
    r.opposideDirectionTotal = opposideDirectionTotal;
    r.timeLeft = timeLeft;
    r.bombHealth = bombHealth;
    r.bombTriggered = bombTriggered;
    r.combo = combo;
    r.maxCombo = maxCombo;
    r.nearMisses = nearMisses;
    r.crashes = crashes;
    r.money = money;
    r.livesLeft = livesLeft();
    r.endReason = endReason_;
    return r;
}

int Quelm_PlayerHandler::livesLeft() const {
    // The bomb and the choice that only counts hits never end a run on a hit.
    if (storedMode_ == kStoredBomb || storedMode_ == kStoredHitsNeverEnd) return -1;
    // trafficHit sets count back to 0 after the ending hit, so without this line a crashed run
    // would report kHitsToEnd lives.
    if (endReason_ == RunEnd::Crashed) return 0;
    return std::max(0, kHitsToEnd - count);
}

// Calling this again on the same vehicle adds no second handler; awake then decides whether the
// handler works in this scene.
void fitRunHandler(GameObject& vehicleRoot) {
    if (vehicleRoot.getComponent<Quelm_PlayerHandler>()) return;
    vehicleRoot.addComponent<Quelm_PlayerHandler>();
}

}  // namespace bl
