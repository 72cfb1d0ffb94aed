/*
 * Runs the speed display and the opponents' side of the finish, as two components that share no
 * state with each other. The first reads the selected vehicle's body on every update and rewrites
 * the label when the whole number changes. The second keeps one crossing count per opponent tag in
 * the save store and puts a third crossing to the scene's LapRaceOutcome, whose answer decides
 * whether the screens change.
 */
#include "race/lap_finish.h"

#include <array>
#include <cmath>
#include <string_view>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "race/lap_outcome.h"

namespace bl {
namespace {

/// The loading panel covers the scene's first seconds.
constexpr double kLoadingSeconds = 3.0;
constexpr float kKmhPerMs = 3.6f;

struct Opponent {
    std::string_view tag;
    std::string_view counter;
};
constexpr std::array<Opponent, 3> kOpponents = {{{"NPC01", keys::npc1}, {"NPC02", keys::npc2}, {"NPC03", keys::npc3}}};
/// An opponent's crossing that wins the race.
constexpr int kWinningCrossing = 3;

void setActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

}  // namespace

void FinishRace::start() {
    setActive(LOADINGPANEL, true);
    startRoutine(WAIT());
}

Routine FinishRace::WAIT() {
    co_await waitSeconds(kLoadingSeconds);
    setActive(LOADINGPANEL, false);
}

// Reads the selection anew on each call. An index out of range or an empty body slot leaves speed
// untouched, so the label keeps the last measurement.
void FinishRace::Carspeed() {
    const SaveStore* store = SaveStore::active();
    value = store ? store->getInt(keys::selectedPlayerCarIndex) : 0;
    if (value < 0 || value >= kVehicles) return;
    if (Rigidbody* body = Mycar[static_cast<std::size_t>(value)].get())
        speed = glm::length(body->velocity()) * kKmhPerMs;
}

void FinishRace::update() {
    Carspeed();
    Text* label = speedlabel.get();
    if (!label) return;
    // Cut, not rounded: 27.7 m/s is 99.72 km/h and shows 99. shownSpeed_ starts at -1, which no
    // measured speed can equal, so even a standing vehicle gets its first text.
    const auto whole = static_cast<long>(std::trunc(speed));
    if (whole == shownSpeed_) return;
    shownSpeed_ = whole;
    label->text = formatInteger(whole) + "KM/H";
}

void AIGAMECOmplete::start() {
    SaveStore* store = SaveStore::active();
    if (!store) return;
    for (const Opponent& o : kOpponents)
        if (!store->hasKey(o.counter)) store->setInt(o.counter, 0);
    // The store outlives the scene, so without this reset the counts would carry on from the
    // previous race and miss the equality test below.
    for (const Opponent& o : kOpponents) store->setInt(o.counter, 0);
}

void AIGAMECOmplete::onTriggerEnter(Collider& other) {
    SaveStore* store = SaveStore::active();
    if (!store) return;
    const GameObject& entering = other.gameObject();
    const Opponent* crossing = nullptr;
    for (const Opponent& o : kOpponents)
        if (entering.compareTag(o.tag)) {
            crossing = &o;
            const int count = store->getInt(o.counter) + 1;
            store->setInt(o.counter, count);
            log::info(formatInteger(count) + "hELLO");
            break;
        }
    if (!crossing) log::info("gone");

    // Tested for equality, so a fourth crossing does not ask for a decision again.
    if (crossing && store->getInt(crossing->counter) == kWinningCrossing) {
        // The race is decided once: a player who finished first keeps the win.
        if (scene().system<LapRaceOutcome>().decide(LapRaceWinner::Opponent, crossing->tag)) {
            setActive(losePanel, true);
            setActive(canvas1, false);
        } else {
            log::info(std::string(crossing->tag) + " finished after the race was decided");
        }
        return;
    }
    log::info("Error occured");
}

}  // namespace bl
