// Traffic hits cost a life (put back 20 metres behind, blinking) and earn run money;
// the third ends the run, in bomb mode they drain the bomb instead, in the fifth mode choice
// they are only counted. Any hard impact breaks the combo. The recovery check puts a stopped
// or strayed vehicle back on the road ahead.

#include <algorithm>
#include <cmath>

#include "core/keys.h"
#include "platform/ads/ad_service.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "run/gameplay_handler.h"
#include "run/player_handler.h"

namespace bl {
namespace {

Vec3 unitOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length > 0.f ? v / length : Vec3(0.f);
}

}  // namespace

void Quelm_PlayerHandler::onCollisionEnter(const Collision& collision) {
    bool impact = true;
    // Once the run is over, the wreck may still touch traffic; those contacts are no longer
    // hits (a second game over would count the run twice).
    if (!gameOver && colliding && collision.gameObject && collision.gameObject->compareTag("Traffic"))
        impact = trafficHit(collision);
    if (impact) impactTest(collision);
}

bool Quelm_PlayerHandler::trafficHit(const Collision& collision) {
    // The phone answers every traffic hit with a short buzz.
    if (Haptics* haptics = Haptics::current()) haptics->vibrate();
    money = saturatingAdd(money, kMoneyPerHit);
    SaveStore* store = SaveStore::active();
    if (store) store->setInt(keys::money, money);

    colliding = false;
    count += 1;
    startRoutine(box());

    const int stored = store ? store->getInt(keys::selectedModeIndex) : 0;
    storedMode_ = stored;
    if (count <= 2) {
        if (stored == kStoredHitsNeverEnd) {
            crashes += 1;
        } else if (stored == kStoredBomb && modeIs(RunMode::Bomb)) {
            bombHealth = std::max(0.f, bombHealth - kBombDrainPerImpactSpeed * glm::length(collision.relativeVelocity));
            return false;
        } else if (stored == kStoredBomb) {
            count = 0;
            crashes += 1;
        } else {
            startRoutine(wait2());
            crashes += 1;
        }
    } else {
        if (stored == kStoredBomb) {
            count = 0;
        } else if (stored == kStoredHitsNeverEnd) {
            count = 0;
            crashes += 1;
        } else {
            if (Rigidbody* body = rigid.get()) body->setKinematic(true);
            endReason_ = RunEnd::Crashed;
            OnGameOver();
            count = 0;
        }
    }
    return true;
}

void Quelm_PlayerHandler::impactTest(const Collision& collision) {
    if (collision.contactCount <= 0) return;
    const Vec3 up = transform().up();
    const Vec3 nFirst = collision.contact(0).normal;
    const Vec3 nLast = collision.contact(collision.contactCount - 1).normal;
    // Most of the vertical share goes (landing on the road is no crash).
    const Vec3 w =
        collision.relativeVelocity * (1.f - (std::abs(glm::dot(up, nLast)) + std::abs(glm::dot(up, nFirst))));
    const Vec3 unit = unitOrZero(w);
    const float length = glm::length(w);
    const float limit = static_cast<float>(RunSettings::instance().minimumCollisionForGameOver);
    if (std::abs(glm::dot(nLast, unit)) * length >= limit || std::abs(glm::dot(nFirst, unit)) * length >= limit)
        combo = 0;
}

void Quelm_PlayerHandler::CheckStatushere() {
    if (!roadPooling) return;
    if (const Rigidbody* body = rigid.get(); body && body->isKinematic()) return;
    if (const Quelm_GamePlayHandler* g = gamePlay(); g && !g->gameStarted) return;
    const Vec3 at = transform().position();
    if (speed < kRecoverySlowerThan || std::abs(at.x) > kRecoveryOffRoad || std::abs(at.y) > kRecoveryOffRoad)
        placeOnRoad(at.z + kRecoveryAhead, kRecoverySpeed);
}

void Quelm_PlayerHandler::placeOnRoad(float z, float forwardSpeed) {
    const Vec3 position{0.f, kPutBackHeight, z};
    if (Rigidbody* body = rigid.get()) {
        body->setPosition(position);
        body->setRotation(identityRotation());
        body->setAngularVelocity(Vec3(0.f));
        body->setVelocity({0.f, 0.f, forwardSpeed});
    } else {
        transform().setPositionAndRotation(position, identityRotation());
    }
}

bool Quelm_PlayerHandler::endFreeRide() {
    if (gameOver || storedMode_ != kStoredHitsNeverEnd) return false;
    endReason_ = RunEnd::RideLeft;
    OnGameOver();
    return true;
}

void Quelm_PlayerHandler::OnGameOver() {
    if (gameOver) return;
    gameOver = true;
    if (VehicleController* vc = carController.get()) {
        Vehicles::setPlayerControl(*vc, false);
        vc->setEngineRunning(false);
    }
    ads::showInterstitial();
    ads::showLargeBannerBottomLeft();
    OnPlayerDied.invoke(*this);
}

Routine Quelm_PlayerHandler::box() {
    co_await waitSeconds(kRearmSeconds);
    colliding = true;
}

Routine Quelm_PlayerHandler::wait2() {
    co_await waitSeconds(kPutBackDelaySeconds);
    placeOnRoad(transform().position().z - kPutBackBehind, kPutBackSpeed);
    startRoutine(again());
}

Routine Quelm_PlayerHandler::again() {
    for (int phase = 0; phase < kBlinkPhases; ++phase) {
        showParts(phase % 2 == 1);
        if (phase + 1 < kBlinkPhases) co_await waitSeconds(kBlinkPhaseSeconds);
    }
}

void Quelm_PlayerHandler::showParts(bool visible) {
    for (const auto* list : {&hi, &W, &dashboard})
        for (const Ref<GameObject>& o : *list)
            if (GameObject* g = o.get())
                if (Renderer* r = g->getComponent<Renderer>()) r->setEnabled(visible);
    for (const Ref<GameObject>& o : hands)
        if (GameObject* g = o.get()) g->setActive(visible);
    if (GameObject* g = needle.get()) g->setActive(visible);
    if (GameObject* g = needle1.get()) g->setActive(visible);
}

}  // namespace bl
