#include "race/lap_race.h"

#include "core/keys.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "race/lap_outcome.h"
#include "race/lap_timer.h"

namespace bl {
namespace {

/// The player's vehicle: every part of it carries this tag.
constexpr std::string_view kPlayerPartTag = "Hi";
/// A crossing is counted this long after the entry, once the vehicle is over the line.
constexpr double kLapDelay = 0.5;
/// The finish panel opens this long after the finish.
constexpr double kFinishPanelDelay = 5.0;

void setActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

void setText(const Ref<GameObject>& o, std::string text) {
    if (GameObject* g = o.get())
        if (Text* t = g->getComponent<Text>()) t->text = std::move(text);
}

int storedInt(std::string_view key) {
    const SaveStore* store = SaveStore::active();
    return store ? store->getInt(key) : 0;
}

void storeInt(std::string_view key, int value) {
    if (SaveStore* store = SaveStore::active()) store->setInt(key, value);
}

bool validVehicle(int index) { return index >= 0 && index < StartRace::kVehicles; }

}  // namespace

std::string twoDigitsWithColon(int value) { return (value <= 9 ? "0" : "") + formatInteger(value) + ":"; }

void StartRace::start() {
    storeInt(keys::lap, 1);
    // The garage leaves its banners up (the full-width one at the bottom and, from the choice of
    // the race, the large one at the bottom left): over the speed and the steering they would
    // cover the race. Only the small one at the top left stays, as in every other race.
    ads::hideBannersExceptTopLeft();
    ads::showBannerTopLeft();
    // Made now rather than at the first lap, which then allocates nothing.
    scene().system<LapRaceOutcome>();
}

void StartRace::onTriggerEnter(Collider& other) {
    const bool player = other.gameObject().compareTag(kPlayerPartTag);
    if (player) {
        log::info("here i am");
        // The vehicle's parts enter one after another; the crossing is counted once, by the
        // routine the first of them started.
        if (!lapPending_) {
            if (storedInt(keys::lap) == 1) {
                lapPending_ = true;
                startRoutine(lap1());
            } else if (storedInt(keys::lap) == 2) {
                lapPending_ = true;
                startRoutine(lap2());
            }
        }
    }
    if (storedInt(keys::lap) == 3 && player) finishSequence();
}

void StartRace::countLap() {
    setActive(startCube, false);
    ++lapsdone;
    setText(lapCount, formatInteger(lapsdone));
    setActive(halflaptrig, true);
    storeInt(keys::lap, storedInt(keys::lap) + 1);
    lapPending_ = false;
    scene().system<LapRaceOutcome>().playerLaps = lapsdone;
}

Routine StartRace::lap1() {
    co_await waitSeconds(kLapDelay);
    log::info("lap1");
    countLap();
}

Routine StartRace::lap2() {
    co_await waitSeconds(kLapDelay);
    log::info("lap2");
    countLap();
    log::info(formatInteger(lapsdone));
}

void StartRace::Camswitch() {
    value = storedInt(keys::selectedPlayerCarIndex);
    if (!validVehicle(value)) return;
    const auto i = static_cast<std::size_t>(value);
    setActive(CamerasMain[i], false);
    setActive(Camerasfin[i], true);
}

void StartRace::Carspeed() {
    value = storedInt(keys::selectedPlayerCarIndex);
    if (!validVehicle(value)) return;
    if (GameObject* car = Player[static_cast<std::size_t>(value)].get())
        if (Rigidbody* body = car->getComponent<Rigidbody>()) body->setVelocity(Vec3(0.f));
}

void StartRace::finishSequence() {
    // Once per race, and not at all once an opponent has won.
    LapRaceOutcome& outcome = scene().system<LapRaceOutcome>();
    if (!outcome.decide(LapRaceWinner::Player, "player")) return;

    Camswitch();
    Carspeed();
    setActive(canvas1, false);
    startRoutine(FinishAnim());

    const int level = storedInt(keys::mullevel);
    int reward = 0;
    if (level == 1) reward = 1000;
    if (level == 2) reward = 2000;
    if (level == 3) reward = 3000;
    if (reward > 0)
        storeInt(keys::currency, saturatingAdd(storedInt(keys::currency), reward));
    else
        log::info("done");

    setText(SecondDisplay, twoDigitsWithColon(LapTimeManager::SecondCount));
    setText(MinuteDisplay, twoDigitsWithColon(LapTimeManager::MinuteCount));
    setText(MilliDisplay, formatGeneral(LapTimeManager::MilliCount));

    if (SaveStore* store = SaveStore::active()) {
        store->setInt(keys::minSave, LapTimeManager::MinuteCount);
        store->setInt(keys::secSave, LapTimeManager::SecondCount);
        store->setFloat(keys::milliSave, LapTimeManager::MilliCount);
    }
    outcome.playerTime = LapTimeManager::seconds();
    // The finishing crossing completes the last lap, though the counter stays where it was.
    outcome.playerLaps = lapsdone + 1;
    LapTimeManager::MinuteCount = 0;
    LapTimeManager::SecondCount = 0;
    LapTimeManager::MilliCount = 0.f;
}

Routine StartRace::FinishAnim() {
    co_await waitSeconds(kFinishPanelDelay);
    log::info("ho gya");
    const int level = storedInt(keys::mullevel);
    if (level == 1)
        setActive(FinishPanel1, true);
    else if (level == 2)
        setActive(FinishPanel2, true);
    else if (level == 3)
        setActive(FinishPanel, true);
    else {
        log::info("done");
        setActive(finishPanelUnrated, true);
    }
    setActive(startCube, false);
}

void HalfLapRace::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(kPlayerPartTag)) return;
    setActive(starttrig, true);
    setActive(halflaptrig, false);
}

}  // namespace bl
