#include "platform/traffic/traffic_spawner.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/run_views.h"
#include "platform/traffic/traffic_car.h"

namespace bl {

Transform* TrafficSpawner::followed() {
    if (!target) {
        if (GameObject* player = scene().findWithTag("Player")) target = Ref<Transform>(&player->transform());
    }
    return target.get();
}

void TrafficSpawner::start() {
    bool night = false;
    if (auto* run = scene().findObjectOfType<GamePlayView>()) {
        twoWay = run->readout().mode == RunMode::TwoWay;
        night = run->readout().dayOrNight == RunLighting::Night;
    }
    if (carTemplates.empty() || poolSize <= 0) return;
    cars_.reserve(static_cast<std::size_t>(poolSize));
    for (int i = 0; i < poolSize; ++i) {
        const std::string& name = carTemplates[static_cast<std::size_t>(i) % carTemplates.size()];
        GameObject* copy = scene().instantiate(name, {0.f, 0.f, -1000.f}, identityRotation(), &gameObject());
        if (!copy) continue;
        auto* car = copy->getComponent<TrafficCar>();
        if (!car) {
            log::error("Traffic template " + name + " has no TrafficCar; left out of the pool");
            scene().destroy(*copy);
            continue;
        }
        car->spawner_ = this;
        car->setNight(night);
        cars_.push_back(Ref<TrafficCar>(car));
    }
    Transform* t = followed();
    spawnAll(t ? t->position().z : transform().position().z);
}

int TrafficSpawner::laneDirection(int lane) const { return twoWay && highway::isLeftCarriageway(lane) ? -1 : 1; }

bool TrafficSpawner::laneFree(int lane, float z, const TrafficCar* except) const {
    for (const auto& ref : cars_) {
        const TrafficCar* other = ref.get();
        if (!other || other == except) continue;
        if (other->lane() != lane && other->targetLane() != lane) continue;
        // Centre to centre, and never less than the two footprints with room to brake between.
        const float room = except ? 0.5f * (except->length + other->length) + 6.f : 0.f;
        if (std::abs(other->z() - z) < std::max(minimumGap, room)) return false;
    }
    return true;
}

bool TrafficSpawner::roomToMoveInto(const TrafficCar& car, int lane) const {
    for (const auto& ref : cars_) {
        const TrafficCar* other = ref.get();
        if (!other || other == &car) continue;
        if (other->lane() != lane && other->targetLane() != lane) continue;
        const float ahead = (other->z() - car.z()) * static_cast<float>(car.direction());
        const float gap = std::abs(ahead) - 0.5f * (car.length + other->length);
        // In front: room to brake behind it. Behind: room for it while the move takes.
        float needed = 6.f;
        if (ahead < 0.f) needed += std::max(0.f, other->currentSpeed() - car.currentSpeed()) * car.laneChangeTime;
        if (gap < needed) return false;
    }
    return true;
}

bool TrafficSpawner::placeAhead(TrafficCar& car, float playerZ, float from, float to) {
    // A handful of tries finds a free spot on a busy road; a car that finds none waits for the
    // next step rather than landing on another.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int lane = Random::range(0, highway::kLaneCount);
        float z = playerZ + Random::range(from, to);
        if (!laneFree(lane, z, &car)) continue;
        int direction = laneDirection(lane);
        float kmh = direction > 0 ? Random::range(minimumSpeedKmh, maximumSpeedKmh)
                                  : Random::range(oncomingMinimumKmh, oncomingMaximumKmh);
        car.place(lane, z, direction, kmh / 3.6f);
        return true;
    }
    return false;
}

void TrafficSpawner::spawnAll(float playerZ) {
    for (auto& ref : cars_)
        if (TrafficCar* car = ref.get()) {
            if (!placeAhead(*car, playerZ, clearAhead, spawnAhead)) car->place(0, playerZ - 10000.f, 1, 0.f);
        }
    spawned_ = true;
}

void TrafficSpawner::fixedUpdate() {
    Transform* t = followed();
    if (!t || !spawned_) return;
    const float playerZ = t->position().z;
    for (auto& ref : cars_) {
        TrafficCar* car = ref.get();
        if (!car) continue;
        // Behind the player, or (oncoming) gone past; or parked out of the way at the start.
        bool behind = car->z() < playerZ - recycleBehind;
        bool tooFar = car->z() > playerZ + spawnAhead + 200.f;
        if (!behind && !tooFar) continue;
        if (placeAhead(*car, playerZ, spawnAhead * 0.6f, spawnAhead)) ++recycled_;
    }
}

bool TrafficSpawner::playerAhead(const TrafficCar& car, float& gap, float& speed) const {
    const Transform* t = target.get();
    if (!t) return false;
    const Vec3 at = t->position();
    const float laneX = highway::laneCentre(car.lane());
    const float nextX = highway::laneCentre(car.targetLane());
    // Close enough across to touch: half a car and half a bus.
    if (std::abs(at.x - laneX) > 2.4f && std::abs(at.x - nextX) > 2.4f) return false;
    gap = (at.z - car.z()) * static_cast<float>(car.direction());
    if (gap <= 0.f) return false;
    speed = 0.f;
    if (const auto* body = t->gameObject().getComponent<Rigidbody>())
        speed = body->velocity().z * static_cast<float>(car.direction());
    return true;
}

const TrafficCar* TrafficSpawner::carAhead(const TrafficCar& car) const {
    const TrafficCar* best = nullptr;
    float bestGap = 1e30f;
    for (const auto& ref : cars_) {
        const TrafficCar* other = ref.get();
        if (!other || other == &car || other->direction() != car.direction()) continue;
        if (other->lane() != car.lane() && other->targetLane() != car.lane() && other->lane() != car.targetLane() &&
            other->targetLane() != car.targetLane())
            continue;
        float gap = (other->z() - car.z()) * static_cast<float>(car.direction());
        if (gap > 0.f && gap < bestGap) {
            bestGap = gap;
            best = other;
        }
    }
    return best;
}

}  // namespace bl
