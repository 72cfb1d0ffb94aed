#include "race/lap_start.h"

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/slipstream.h"
#include "platform/racekit/track.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "race/lap_timer.h"

namespace bl {

void LapRaceStart::awake() {
    const SaveStore* store = SaveStore::active();
    const int stored = store ? store->getInt(keys::selectedPlayerCarIndex) : 0;
    chosen_ = stored;
    // An index in range can still name an empty slot, and that falls back to the first vehicle
    // too. After this chosen_ is a valid index, which playerVehicle() relies on without checking.
    if (stored < 0 || stored >= kVehicles || !vehicles[static_cast<std::size_t>(stored)]) {
        log::warning("Stored vehicle " + formatInteger(stored) + " is not one of the lap race's " +
                     formatInteger(kVehicles) + "; the first one races");
        chosen_ = 0;
    }
    for (int i = 0; i < kVehicles; ++i)
        if (GameObject* v = vehicles[static_cast<std::size_t>(i)].get()) v->setActive(i == chosen_);
    if (GameObject* c = clock.get()) c->setActive(false);
    // The opponents drive at the skill of the difficulty bought in the garage.
    const racekit::DriverSkill skill = racekit::DriverSkill::forDifficulty(store ? store->getInt(keys::mullevel) : 0);
    for (const Ref<racekit::RaceDriver>& d : opponents)
        if (racekit::RaceDriver* driver = d.get()) driver->skill = skill;
}

VehicleController* LapRaceStart::playerVehicle() const {
    GameObject* v = vehicles[static_cast<std::size_t>(chosen_)].get();
    return v ? v->getComponent<VehicleController>() : nullptr;
}

racekit::DriverSkill LapRaceStart::autopilotSkill() {
    // A good player, as the circuit races' autopilot: the best of a hard field, quick off the mark.
    racekit::DriverSkill skill = racekit::DriverSkill::at(3.5f);
    skill.startDelay = 0.f;
    return skill;
}

void LapRaceStart::start() {
    VehicleController* player = playerVehicle();
    if (player) {
        Vehicles::registerPlayerVehicle(player);
        Vehicles::setPlayerControl(*player, false);
        if (engine().findService<Autopilot>()) {
            // The highway's autopilot does not know circuits: the race kit's driver takes the wheel.
            player->gameObject().addComponentWith<racekit::RaceDriver>([&](racekit::RaceDriver& d) {
                d.track = track;
                d.skill = autopilotSkill();
            });
        }
        racers_.push_back({Ref<VehicleController>(player),
                           Ref<racekit::RaceDriver>(player->gameObject().getComponent<racekit::RaceDriver>())});
    }
    for (const Ref<racekit::RaceDriver>& d : opponents)
        if (racekit::RaceDriver* driver = d.get())
            racers_.push_back({Ref<VehicleController>(driver->gameObject().getComponent<VehicleController>()), d});
    // Each racer's view of the others, in one block of its own.
    const std::size_t n = racers_.size();
    neighbours_.assign(n * (n > 0 ? n - 1 : 0), racekit::RacerNeighbour{});
    towed_.assign(n, nullptr);
    for (std::size_t i = 0; i < n; ++i)
        if (racekit::RaceDriver* driver = racers_[i].driver.get())
            driver->neighbours = std::span<const racekit::RacerNeighbour>(neighbours_.data() + i * (n - 1), n - 1);
    startRoutine(run());
}

void LapRaceStart::fixedUpdate() {
    if (!track) return;
    const std::size_t n = racers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Racer& r = racers_[i];
        VehicleController* v = r.vehicle.get();
        if (!v) continue;
        racekit::RacerNeighbour seen;
        seen.position = v->transform().position();
        if (Rigidbody* body = v->rigidbody()) seen.velocity = body->velocity();
        if (racekit::RaceDriver* d = r.driver.get()) {
            seen.progress = d->progress();
        } else {
            seen.progress = track->progressOf(seen.position, r.hint);
        }
        // Into every other racer's block, at this racer's place in it.
        for (std::size_t j = 0; j < n; ++j)
            if (j != i) neighbours_[j * (n - 1) + (i < j ? i : i - 1)] = seen;
    }
    // The same slipstream as the circuit races, for the player's car as for the opponents.
    if (started_) {
        for (std::size_t i = 0; i < n; ++i) towed_[i] = racers_[i].vehicle ? racers_[i].vehicle->rigidbody() : nullptr;
        racekit::applySlipstream(towed_, racekit::kDefaultSlipstreamTow, time().fixedDeltaTime);
    }
}

Routine LapRaceStart::run() {
    co_await waitSeconds(loadingSeconds);
    for (const char* step : {"3", "2", "1"}) {
        if (Text* t = countdownText.get()) t->text = step;
        co_await waitSeconds(stepSeconds);
    }
    if (Text* t = countdownText.get()) t->text = "GO!";
    started_ = true;
    // The clock is the process's and only a finish sets it back: a race lost or left half-way
    // would hand its time to this one. Every lap race is timed from its own "GO!".
    LapTimeManager::MinuteCount = 0;
    LapTimeManager::SecondCount = 0;
    LapTimeManager::MilliCount = 0.f;
    if (GameObject* c = clock.get()) c->setActive(true);
    if (VehicleController* car = playerVehicle()) {
        Vehicles::setPlayerControl(*car, true);
        if (auto* driver = car->gameObject().getComponent<racekit::RaceDriver>()) driver->driving = true;
    }
    for (const Ref<racekit::RaceDriver>& d : opponents)
        if (racekit::RaceDriver* driver = d.get()) driver->driving = true;
    co_await waitSeconds(stepSeconds);
    if (Text* t = countdownText.get()) t->text.clear();
}

}  // namespace bl
