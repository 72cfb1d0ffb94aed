#include "race/lap_start.h"

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "race/lap_driver.h"

namespace bl {

void LapRaceStart::awake() {
    const SaveStore* store = SaveStore::active();
    const int stored = store ? store->getInt(keys::selectedPlayerCarIndex) : 0;
    chosen_ = stored;
    if (stored < 0 || stored >= kVehicles || !vehicles[static_cast<std::size_t>(stored)]) {
        log::warning("Stored vehicle " + formatInteger(stored) + " is not one of the lap race's " +
                     formatInteger(kVehicles) + "; the first one races");
        chosen_ = 0;
    }
    for (int i = 0; i < kVehicles; ++i)
        if (GameObject* v = vehicles[static_cast<std::size_t>(i)].get()) v->setActive(i == chosen_);
    if (GameObject* c = clock.get()) c->setActive(false);
    // The opponents drive at the pace of the difficulty bought in the garage.
    const LapDriverPace pace = LapDriverPace::forDifficulty(store ? store->getInt(keys::mullevel) : 0);
    for (const Ref<LapDriver>& d : opponents)
        if (LapDriver* driver = d.get()) driver->pace = pace;
}

VehicleController* LapRaceStart::playerVehicle() const {
    GameObject* v = vehicles[static_cast<std::size_t>(chosen_)].get();
    return v ? v->getComponent<VehicleController>() : nullptr;
}

void LapRaceStart::start() {
    if (VehicleController* car = playerVehicle()) {
        Vehicles::registerPlayerVehicle(car);
        Vehicles::setPlayerControl(*car, false);
        if (engine().findService<Autopilot>()) {
            // The highway's autopilot does not know circuits: a race driver takes the wheel.
            car->gameObject().addComponentWith<LapDriver>([&](LapDriver& d) {
                d.line = line;
                d.laneOffset = playerLane;
                d.halfWidth = halfWidth;
                d.pace = LapDriverPace::autopilot();
            });
        }
    }
    // Every driver keeps an eye on every other vehicle of the race, the player's too.
    std::vector<Ref<VehicleController>> all;
    if (VehicleController* car = playerVehicle()) all.emplace_back(car);
    for (const Ref<LapDriver>& d : opponents)
        if (LapDriver* driver = d.get())
            if (auto* c = driver->gameObject().getComponent<VehicleController>()) all.emplace_back(c);
    std::vector<LapDriver*> drivers;
    for (const Ref<LapDriver>& d : opponents)
        if (d) drivers.push_back(d.get());
    if (VehicleController* car = playerVehicle())
        if (auto* d = car->gameObject().getComponent<LapDriver>()) drivers.push_back(d);
    for (LapDriver* d : drivers) {
        d->rivals.clear();
        for (const Ref<VehicleController>& c : all)
            if (c.get() != d->gameObject().getComponent<VehicleController>()) d->rivals.push_back(c);
    }
    startRoutine(run());
}

Routine LapRaceStart::run() {
    co_await waitSeconds(loadingSeconds);
    for (const char* step : {"3", "2", "1"}) {
        if (Text* t = countdownText.get()) t->text = step;
        co_await waitSeconds(stepSeconds);
    }
    if (Text* t = countdownText.get()) t->text = "GO!";
    started_ = true;
    if (GameObject* c = clock.get()) c->setActive(true);
    if (VehicleController* car = playerVehicle()) {
        Vehicles::setPlayerControl(*car, true);
        if (auto* driver = car->gameObject().getComponent<LapDriver>()) driver->driving = true;
    }
    for (const Ref<LapDriver>& d : opponents)
        if (LapDriver* driver = d.get()) driver->driving = true;
    co_await waitSeconds(stepSeconds);
    if (Text* t = countdownText.get()) t->text.clear();
}

}  // namespace bl
