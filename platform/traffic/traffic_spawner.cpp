#include "platform/traffic/traffic_spawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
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
        car->poolIndex_ = static_cast<int>(cars_.size());
        cars_.push_back(Ref<TrafficCar>(car));
    }
    // Room for every car in every lane, so keeping the index never allocates on the way.
    for (auto& lane : lanes_) lane.reserve(cars_.size());
    taken_.reserve(2 * cars_.size());
    stretches_.reserve(2 * cars_.size() + highway::kLaneCount);
    indexedZ_.assign(cars_.size(), 0.f);
    rebuildIndex();
    Transform* t = followed();
    spawnAll(t ? t->position().z : transform().position().z);
}

int TrafficSpawner::laneDirection(int lane) const { return twoWay && highway::isLeftCarriageway(lane) ? -1 : 1; }

void TrafficSpawner::rebuildIndex() const {
    for (auto& lane : lanes_) lane.clear();
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        const TrafficCar* car = cars_[i].get();
        if (!car) continue;
        indexedZ_[i] = car->z();
        longest_ = std::max(longest_, car->length);
        const auto index = static_cast<std::uint32_t>(i);
        if (car->lane() >= 0 && car->lane() < highway::kLaneCount)
            lanes_[static_cast<std::size_t>(car->lane())].push_back({car->z(), index});
        if (car->targetLane() != car->lane() && car->targetLane() >= 0 && car->targetLane() < highway::kLaneCount)
            lanes_[static_cast<std::size_t>(car->targetLane())].push_back({car->z(), index});
    }
    for (auto& lane : lanes_)
        std::sort(lane.begin(), lane.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
    drift_ = 0.f;
}

void TrafficSpawner::resortIfDrifted() const {
    if (drift_ > kReindexDrift) rebuildIndex();
}

std::size_t TrafficSpawner::lowerBound(const std::vector<Entry>& lane, float z) {
    auto at = std::lower_bound(lane.begin(), lane.end(), z, [](const Entry& e, float v) { return e.z < v; });
    return static_cast<std::size_t>(at - lane.begin());
}

float TrafficSpawner::slack(float z) const {
    // The furthest a car can be from its indexed place, with room for the rounding of floats
    // far down the road.
    return drift_ + 0.05f + std::abs(z) * 1e-5f;
}

void TrafficSpawner::reindex(const TrafficCar& car) {
    const int i = car.poolIndex_;
    if (i < 0 || static_cast<std::size_t>(i) >= cars_.size() || cars_[static_cast<std::size_t>(i)].get() != &car)
        return;
    const auto index = static_cast<std::uint32_t>(i);
    for (auto& lane : lanes_)
        lane.erase(std::remove_if(lane.begin(), lane.end(), [index](const Entry& e) { return e.car == index; }),
                   lane.end());
    indexedZ_[index] = car.z();
    longest_ = std::max(longest_, car.length);
    auto insert = [&](int laneIndex) {
        if (laneIndex < 0 || laneIndex >= highway::kLaneCount) return;
        auto& lane = lanes_[static_cast<std::size_t>(laneIndex)];
        lane.insert(lane.begin() + static_cast<std::ptrdiff_t>(lowerBound(lane, car.z())), Entry{car.z(), index});
    };
    insert(car.lane());
    if (car.targetLane() != car.lane()) insert(car.targetLane());
}

void TrafficSpawner::carMoved(const TrafficCar& car) {
    const int i = car.poolIndex_;
    if (i < 0 || static_cast<std::size_t>(i) >= indexedZ_.size()) return;
    drift_ = std::max(drift_, std::abs(car.z() - indexedZ_[static_cast<std::size_t>(i)]));
}

bool TrafficSpawner::roomToMoveInto(const TrafficCar& car, int lane) const {
    if (lane < 0 || lane >= highway::kLaneCount) return true;
    // Every car in the lane or moving into it is in the lane's list (the list is kept as cars
    // are placed and start to move over), so the lane's cars are all that can stand in the way.
    for (const Entry& entry : lanes_[static_cast<std::size_t>(lane)]) {
        const TrafficCar* other = cars_[entry.car].get();
        if (!other || other == &car) continue;
        if (other->lane() != lane && other->targetLane() != lane) continue;
        const float ahead = (other->z() - car.z()) * static_cast<float>(car.direction());
        const float gap = std::abs(ahead) - 0.5f * (car.length + other->length);
        // In front: room to brake behind it. Behind: room for it while the move takes.
        float needed = 6.f;
        if (ahead < 0.f) needed += std::max(0.f, other->currentSpeed() - car.currentSpeed()) * car.laneChangeTime;
        if (gap < needed) return false;
    }
    if (const Transform* t = target.get()) {
        const Vec3 at = t->position();
        if (std::abs(at.x - highway::laneCentre(lane)) < 1.f) {
            float playerSpeed = 0.f;
            if (const auto* body = t->gameObject().getComponent<Rigidbody>())
                playerSpeed = body->velocity().z * static_cast<float>(car.direction());
            const float ahead = (at.z - car.z()) * static_cast<float>(car.direction());
            const float gap = std::abs(ahead) - 0.5f * car.length - playerHalfLength;
            // Behind: room for it to close while the move takes. In front: room to brake.
            const float closing = ahead < 0.f ? playerSpeed - car.currentSpeed() : car.currentSpeed() - playerSpeed;
            if (gap < 8.f + std::max(0.f, closing) * car.laneChangeTime) return false;
        }
    }
    return true;
}

void TrafficSpawner::freeStretches(float lo, float hi, const TrafficCar& car) const {
    resortIfDrifted();
    stretches_.clear();
    const float widest = std::max(minimumGap, 0.5f * (car.length + longest_) + 6.f);
    const float margin = widest + std::max(slack(lo), slack(hi));
    for (int lane = 0; lane < highway::kLaneCount; ++lane) {
        // The stretches each car of the lane keeps to itself, nearly in order already (the index
        // is at most a few metres behind the cars), so a pass of insertion puts them in order.
        taken_.clear();
        const auto& entries = lanes_[static_cast<std::size_t>(lane)];
        for (std::size_t i = lowerBound(entries, lo - margin); i < entries.size() && entries[i].z <= hi + margin; ++i) {
            const TrafficCar* other = cars_[entries[i].car].get();
            if (!other || other == &car) continue;
            if (other->lane() != lane && other->targetLane() != lane) continue;
            // Centre to centre, and never less than the two footprints with room to brake between.
            const float room = std::max(minimumGap, 0.5f * (car.length + other->length) + 6.f);
            Stretch s{lane, other->z() - room, other->z() + room};
            std::size_t at = taken_.size();
            taken_.push_back(s);
            while (at > 0 && taken_[at - 1].from > s.from) {
                taken_[at] = taken_[at - 1];
                --at;
            }
            taken_[at] = s;
        }
        // What is left between them, within the stretch asked for.
        float from = lo;
        for (const Stretch& t : taken_) {
            if (t.from > from) stretches_.push_back({lane, from, std::min(t.from, hi)});
            from = std::max(from, t.to);
            if (from >= hi) break;
        }
        if (from < hi) stretches_.push_back({lane, from, hi});
    }
    std::erase_if(stretches_, [](const Stretch& s) { return s.to <= s.from; });
}

bool TrafficSpawner::placeAhead(TrafficCar& car, float playerZ, float from, float to) {
    // One draw over all the free road of the stretch, every lane's free parts laid end to end:
    // the spot is as even over the free road as drawing spots until one is free would make it,
    // without a second draw, and the look walks each lane's cars near the stretch once.
    freeStretches(playerZ + from, playerZ + to, car);
    float total = 0.f;
    for (const Stretch& s : stretches_) total += s.to - s.from;
    if (total <= 0.f) return false;
    float left = Random::range(0.f, total);
    const Stretch* chosen = &stretches_.back();
    for (const Stretch& s : stretches_) {
        if (left < s.to - s.from) {
            chosen = &s;
            break;
        }
        left -= s.to - s.from;
    }
    const int lane = chosen->lane;
    const float z = std::min(chosen->from + left, chosen->to);
    const int direction = laneDirection(lane);
    const float kmh = direction > 0 ? Random::range(minimumSpeedKmh, maximumSpeedKmh)
                                    : Random::range(oncomingMinimumKmh, oncomingMaximumKmh);
    car.place(lane, z, direction, kmh / 3.6f);
    return true;
}

void TrafficSpawner::keepBody(TrafficCar& car, float playerZ) const {
    if (bodyReach <= 0.f) {
        car.setSimulated(true);
        return;
    }
    const float apart = std::abs(car.z() - playerZ) - 0.5f * car.length - playerHalfLength;
    if (apart < bodyReach)
        car.setSimulated(true);
    else if (apart > bodyReach + std::max(0.f, bodyReachSlack))
        car.setSimulated(false);
}

const TrafficCar* TrafficSpawner::castRay(Vec3 origin, Vec3 direction, float length, float& distance) const {
    if (length <= 0.f) return nullptr;
    resortIfDrifted();
    const Vec3 end = origin + direction * length;
    // A car listed in a lane stands within a lane's width of its middle; its box reaches half
    // its width and, nosed into a lane change, a little more across.
    const float minX = std::min(origin.x, end.x), maxX = std::max(origin.x, end.x);
    const float across = highway::kLaneWidth + 2.f;
    const float along = 0.5f * longest_ + 1.f;
    const float minZ = std::min(origin.z, end.z), maxZ = std::max(origin.z, end.z);
    const TrafficCar* best = nullptr;
    float bestDistance = 0.f;
    int bestIndex = 0;
    for (int lane = 0; lane < highway::kLaneCount; ++lane) {
        const float centre = highway::laneCentre(lane);
        if (centre + across < minX || centre - across > maxX) continue;
        const auto& entries = lanes_[static_cast<std::size_t>(lane)];
        const float lo = minZ - along - slack(minZ), hi = maxZ + along + slack(maxZ);
        for (std::size_t i = lowerBound(entries, lo); i < entries.size() && entries[i].z <= hi; ++i) {
            const TrafficCar* car = cars_[entries[i].car].get();
            float d = 0.f;
            if (!car || !car->rayHits(origin, direction, length, d)) continue;
            const int index = static_cast<int>(entries[i].car);
            // Of two at the same distance, the first of the pool, whichever lane lists it.
            if (!best || d < bestDistance || (d == bestDistance && index < bestIndex)) {
                best = car;
                bestDistance = d;
                bestIndex = index;
            }
        }
    }
    if (best) distance = bestDistance;
    return best;
}

int TrafficSpawner::drivingCount() const {
    const float ramp = rampSeconds > 0.f ? std::clamp(clock_ / rampSeconds, 0.f, 1.f) : 1.f;
    const float share = std::clamp(startingShare + (1.f - startingShare) * ramp, 0.f, 1.f);
    return static_cast<int>(std::ceil(share * static_cast<float>(cars_.size())));
}

void TrafficSpawner::spawnAll(float playerZ) {
    const int driving = drivingCount();
    for (std::size_t i = 0; i < cars_.size(); ++i)
        if (TrafficCar* car = cars_[i].get()) {
            // Those not yet driving wait far behind, each in a spot of its own, where the
            // recycling below picks them up as the traffic thickens.
            if (static_cast<int>(i) >= driving || !placeAhead(*car, playerZ, clearAhead, spawnAhead))
                car->place(0, playerZ - 10000.f - 30.f * static_cast<float>(i), 1, 0.f);
            keepBody(*car, playerZ);
        }
    spawned_ = true;
}

void TrafficSpawner::fixedUpdate() {
    Transform* t = followed();
    if (!t || !spawned_) return;
    clock_ += time().fixedDeltaTime;
    const float playerZ = t->position().z;
    const int driving = drivingCount();
    bool roadFull = false;
    for (int i = 0; i < static_cast<int>(cars_.size()); ++i) {
        TrafficCar* car = cars_[static_cast<std::size_t>(i)].get();
        if (!car) continue;
        if (i < driving) {
            // Behind the player, or (oncoming) gone past; or parked out of the way at the start.
            const bool behind = car->z() < playerZ - recycleBehind;
            const bool tooFar = car->z() > playerZ + spawnAhead + 200.f;
            // One car finding no room means the stretch ahead is full this step: the others
            // wait for the next rather than each looking through it again.
            if ((behind || tooFar) && !roadFull) {
                if (placeAhead(*car, playerZ, spawnAhead * 0.6f, spawnAhead))
                    ++recycled_;
                else
                    roadFull = true;
            }
        }
        keepBody(*car, playerZ);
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
    resortIfDrifted();
    const TrafficCar* best = nullptr;
    float bestGap = 1e30f;
    std::uint32_t bestIndex = std::numeric_limits<std::uint32_t>::max();
    // The same answer as a walk over the whole pool: the smallest gap, and of equal gaps the
    // car first in the pool.
    auto consider = [&](std::uint32_t index) {
        const TrafficCar* other = cars_[index].get();
        if (!other || other == &car || other->direction() != car.direction()) return;
        if (other->lane() != car.lane() && other->targetLane() != car.lane() && other->lane() != car.targetLane() &&
            other->targetLane() != car.targetLane())
            return;
        float gap = (other->z() - car.z()) * static_cast<float>(car.direction());
        if (gap > 0.f && (gap < bestGap || (gap == bestGap && index < bestIndex))) {
            bestGap = gap;
            best = other;
            bestIndex = index;
        }
    };
    const float margin = slack(car.z());
    // A car ahead is in (or moving into) the asking car's lane or the lane it moves into.
    for (int laneIndex : {car.lane(), car.targetLane()}) {
        if (laneIndex < 0 || laneIndex >= highway::kLaneCount) continue;
        const auto& entries = lanes_[static_cast<std::size_t>(laneIndex)];
        if (car.direction() > 0) {
            for (std::size_t i = lowerBound(entries, car.z() - margin); i < entries.size(); ++i) {
                if (entries[i].z - margin > car.z() + bestGap) break;
                consider(entries[i].car);
            }
        } else {
            for (std::size_t i = lowerBound(entries, car.z() + margin); i-- > 0;) {
                if (entries[i].z + margin < car.z() - bestGap) break;
                consider(entries[i].car);
            }
        }
        if (car.targetLane() == car.lane()) break;
    }
    return best;
}

}  // namespace bl
