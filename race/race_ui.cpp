// The race screen's life: set-up, the panel of each race state, the per-frame step, the
// player's paint, and the pause, restart and exit buttons.

#include "race/race_ui.h"

#include <array>

#include "core/keys.h"
#include "core/scene_table.h"
#include "paint/paint_appliers.h"
#include "paint/paint_slots.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/engine/singleton.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "race/race_popup.h"
#include "race/race_ui_text.h"

namespace bl {

BL_OPERATION(RaceUI, PauseResume);
BL_OPERATION(RaceUI, Restart);
BL_OPERATION(RaceUI, Exit);
BL_OPERATION(RaceUI, gone);
BL_OPERATION(RaceUI, UpdateUIPanels);
BL_OPERATION(RaceUI, RefreshInRaceStandings);
BL_OPERATION_ARG(RaceUI, StartCountDown, float);
// Registered here, with the screen it belongs to, so a scene that has the screen has the
// pop-up's button too.
BL_OPERATION(RacePopup, Close);

using racekit::RaceDirector;
using racekit::RaceState;

namespace {

constexpr double kStartingGridWait = 4.2;
constexpr double kPaintDelay = 0.5;

std::int32_t stored(std::string_view key) {
    const SaveStore* store = SaveStore::active();
    return store ? store->getInt(key) : 0;
}

void show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* o = panel.get()) o->setActive(shown);
}

}  // namespace

std::optional<int> RaceUI::restartFee(int mullevel) {
    switch (mullevel) {
        case 1: return 500;
        case 2: return 1000;
        case 3: return 2000;
        default: return std::nullopt;
    }
}

std::string RaceUI::money(int amount) { return "$" + formatN0(amount); }

std::optional<int> RaceUI::restartPrice() const {
    const SaveStore* store = SaveStore::active();
    if (!store) return std::nullopt;
    if (!levelKey.empty() && store->getInt(levelKey) == 1) return 0;
    return restartFee(store->getInt(keys::mullevel));
}

void RaceUI::showRestartPrices() {
    const std::optional<int> price = restartPrice();
    for (const Ref<GameObject>& b : restartButtons) show(b, price.has_value());
    for (const Ref<Text>& t : restartPrices)
        if (price) raceui::write(t, *price == 0 ? std::string("FREE") : money(*price));
}

void RaceUI::showReward() {
    RaceDirector* race = director();
    if (!race) return;
    if (race->rewardPaid() > 0)
        SetRewardText(formatN0(race->rewardPaid()), {}, {});
    else
        raceui::write(rewardTexts.rewardCurrency, "No reward for this place");
}

RaceUI* RaceUI::instance() { return Singleton<RaceUI>::instance(); }

RaceDirector* RaceUI::director() const { return RaceDirector::instance(); }

void RaceUI::awake() {
    Singleton<RaceUI>::remember(this);
    setCurrent(this);
    value = stored(keys::selectedPlayerCarIndex);
    log::info("RaceUI: selected vehicle " + std::to_string(value));
    if (value < 0 || value > 6)
        log::warning("RaceUI: stored vehicle index " + std::to_string(value) +
                     " is none of the seven; the race runs vehicle 1's set-up and ends on its panel");
    bestTimeKey_ = keys::bestTime(scene().name());
}

void RaceUI::onDestroy() {
    clearCurrent(this);
    if (Singleton<RaceUI>::instance() == this) Singleton<RaceUI>::forget();
}

void RaceUI::start() {
    if (fadeOnStart && screenFade) ScreenFadeOut(fadeSpeed);
    ClearUI();
    ConfigureUiBasedOnRaceType();
    showRestartPrices();
    UpdateUIPanels();
    // The standings rows were just hidden; if the race manager spawned its racers before this
    // screen started, show their rows again as it would have.
    if (RaceDirector* race = director(); race && race->rankBoard() && race->rankBoard()->totalRacers() > 0)
        RefreshInRaceStandings();
    startRoutine(wait());
}

void RaceUI::ClearUI() {
    for (const RacerInfoUI& row : startingGrid) {
        raceui::write(row.position, {});
        raceui::write(row.name, {});
        raceui::write(row.vehicleName, {});
    }
    int number = 1;
    for (const RacerInfoUI& row : racingUI.inRaceStandings) {
        raceui::write(row.position, raceui::Line().add(number++));
        if (Text* position = row.position.get())
            if (GameObject* holder = position->gameObject().parent()) holder->setActive(false);
    }
    for (const RacerInfoUI& row : raceResults) {
        raceui::write(row.position, {});
        raceui::write(row.name, {});
        raceui::write(row.totalTime, {});
        raceui::write(row.vehicleName, {});
        raceui::write(row.bestLapTime, {});
    }
    for (const Ref<Text>* t : {&racingUI.raceInfo, &racingUI.countdown, &racingUI.finishedText,
                               &rewardTexts.rewardCurrency, &rewardTexts.rewardVehicle, &rewardTexts.rewardTrack})
        raceui::write(*t, {});
}

void RaceUI::ConfigureUiBasedOnRaceType() {
    RaceDirector* race = director();
    if (!race) return;
    // A rolling start leaves the grid by itself: a start button there would do nothing.
    show(startButton, race->rules().start == racekit::RaceStart::CountDown);
    const bool drift = race->rules().driftResults;
    show(driftUI.driftPanel, race->rules().hud == racekit::RaceHud::Drift);
    show(raceResultsPanel, !drift);
    show(driftResultsPanel, drift);
    if (!drift) return;
    raceui::write(driftUI.goldPoints, formatN0(race->goldDriftPoints));
    raceui::write(driftUI.silverPoints, formatN0(race->silverDriftPoints));
    raceui::write(driftUI.bronzePoints, formatN0(race->bronzeDriftPoints));
}

void RaceUI::hideCompletionPanels() {
    for (const Ref<GameObject>* p : {&raceCompletePanel1, &raceCompletePanel2, &raceCompletePanel3, &raceCompletePanel4,
                                     &raceCompletePanel5, &raceCompletePanel6, &raceCompletePanel7})
        show(*p, false);
}

void RaceUI::showCompletionPanel(int number) {
    const std::array<const Ref<GameObject>*, 7> panels = {&raceCompletePanel1, &raceCompletePanel2, &raceCompletePanel3,
                                                          &raceCompletePanel4, &raceCompletePanel5, &raceCompletePanel6,
                                                          &raceCompletePanel7};
    // Only the vehicle's own panel is switched; any other keeps the state it had.
    if (number >= 1 && number <= 7) show(*panels[static_cast<std::size_t>(number - 1)], true);
}

void RaceUI::UpdateUIPanels() {
    RaceDirector* race = director();
    if (!race) return;
    switch (race->raceState()) {
        case RaceState::StartingGrid: startRoutine(waitforstartinggrid()); return;
        case RaceState::Racing:
            show(startingGridPanel, false);
            show(racePanel, true);
            show(pausePanel, false);
            show(failRacePanel, false);
            hideCompletionPanels();
            show(replayPanel, false);
            return;
        case RaceState::Paused:
            show(startingGridPanel, false);
            show(racePanel, false);
            show(pausePanel, true);
            show(failRacePanel, false);
            hideCompletionPanels();
            show(replayPanel, false);
            return;
        case RaceState::Complete:
            show(startingGridPanel, false);
            show(racePanel, false);
            show(pausePanel, false);
            show(failRacePanel, false);
            // A stored index outside the seven would leave the player at the finish with no
            // panel and no way on; the race ran vehicle 1's set-up, so its panel shows.
            showCompletionPanel(value >= 0 && value <= 6 ? value + 1 : 1);
            show(replayPanel, false);
            showReward();
            return;
        case RaceState::KnockedOut:
            show(startingGridPanel, false);
            show(racePanel, false);
            show(pausePanel, false);
            show(failRacePanel, true);
            hideCompletionPanels();
            show(replayPanel, false);
            return;
        case RaceState::Replay:
            show(startingGridPanel, false);
            show(racePanel, false);
            show(pausePanel, false);
            show(failRacePanel, false);
            hideCompletionPanels();
            show(replayPanel, true);
            return;
    }
}

Routine RaceUI::waitforstartinggrid() {
    co_await waitSeconds(kStartingGridWait);
    // It shows the grid whatever the state is by now, as the race manager's own grid camera
    // does after the same wait.
    show(startingGridPanel, true);
    show(racePanel, false);
    show(pausePanel, false);
    show(failRacePanel, false);
    hideCompletionPanels();
    show(replayPanel, false);
}

void RaceUI::findPlayer() {
    GameObject* vehicle = scene().findWithTag("Player");
    if (!vehicle) return;
    player = Ref<racekit::RacerStats>(vehicle->getComponent<racekit::RacerStats>());
    if (player) driftpointcontroller = Ref<racekit::DriftScorer>(vehicle->getComponent<racekit::DriftScorer>());
}

void RaceUI::update() {
    if (!player) {
        findPlayer();
        return;
    }
    UpdateUI();
    VehicleGUI();
}

void RaceUI::UpdateUI() {
    RaceDirector* race = director();
    if (!race) return;
    switch (race->rules().hud) {
        case racekit::RaceHud::TimeTrial: TimeTrialUI(); break;
        case racekit::RaceHud::Checkpoints: CheckpointRaceUI(); break;
        case racekit::RaceHud::Elimination: EliminationRaceUI(); break;
        case racekit::RaceHud::Drift: DriftRaceUI(); break;
        case racekit::RaceHud::Default: DefaultUI(); break;
    }
    switch (race->raceState()) {
        case RaceState::StartingGrid: ShowStartingGrid(); break;
        case RaceState::Racing:
            ShowInRaceStandings();
            WrongwayUI();
            break;
        case RaceState::Complete:
            if (race->rules().driftResults)
                ShowDriftResults();
            else
                ShowRaceResults();
            break;
        case RaceState::Replay: ShowReplayUI(); break;
        case RaceState::Paused:
        case RaceState::KnockedOut: break;
    }
}

void RaceUI::PauseResume() {
    if (RaceDirector* race = director()) race->TogglePause();
}

void RaceUI::Restart() {
    // A second tap while the screen darkens would pay the fee again for the same restart.
    if (leaving_) return;
    SaveStore* store = SaveStore::active();
    const int currency = stored(keys::currency);
    const std::optional<int> fee = restartPrice();
    if (!fee || currency < *fee || !store) {
        // Told as it is: a player with money to spare but no difficulty chosen is not short of
        // money. The buttons are hidden where no restart acts; this answers a call all the same.
        if (Text* t = refusedTitle.get()) t->text = fee ? "NOT ENOUGH MONEY" : "NO RESTART HERE";
        if (Text* t = refusedReason.get())
            t->text = fee ? "A restart pays the entry fee of " + money(*fee) + " again. Win races to earn more."
                          : "This race was started without an entry fee, so it cannot be paid again. Race it again "
                            "from the garage.";
        show(notenoughmoney, true);
        show(pausePanel, false);
        hideCompletionPanels();
        return;
    }
    if (*fee > 0) store->setInt(keys::currency, currency - *fee);
    leaving_ = true;
    if (RaceDirector* race = director(); race && race->raceState() == RaceState::Paused) PauseResume();
    if (fadeOnExit && screenFade)
        ScreenFadeIn(fadeSpeed * 2.f, scene().name());
    else
        loadScene(scene().name());
}

void RaceUI::Exit() {
    if (leaving_) return;
    leaving_ = true;
    if (RaceDirector* race = director(); race && race->raceState() == RaceState::Paused) PauseResume();
    if (fadeOnExit && screenFade)
        ScreenFadeIn(fadeSpeed * 2.f, scene_table::nameOf(scene_table::kMainMenu));
    else
        engine().loadScene(scene_table::kStartup);
}

void RaceUI::gone() { engine().loadScene(scene_table::kStartup); }

Routine RaceUI::wait() {
    co_await waitSeconds(kPaintDelay);
    vehicleUI.needle = Ref<GameObject>(scene().findWithTag("Needle"));
    vehicleUI.needle2 = Ref<GameObject>(scene().findWithTag("Needle2"));
    // A scene with a colormanager leaves the paint to it: the bus is painted once, by one owner.
    if (scene().findObjectOfType<colormanager>()) co_return;
    int* fields[] = {&x, &y, &z, &a, &b, &c, &d};
    const std::vector<MaterialRef>* lists[] = {&mat, &mat1, &mat2, &mat3, &mat4, &mat5, &mat6};
    paint::loadSchemes(fields);
    const std::vector<GameObject*> parts = scene().findGameObjectsWithTag("Hi");
    tag1 = Ref<GameObject>(scene().findWithTag("Player"));
    if (!tag1) {
        log::warning("RaceUI: no vehicle tagged \"Player\" half a second after the start; nothing painted");
        co_return;
    }
    const MaterialRef chosen = paint::chosenPaint(lists, fields, paint::placedSlot(tag1->name()), tag1->name());
    if (!chosen) co_return;
    paint::wear(parts, chosen);
    if (!parts.empty()) rend = Ref<Renderer>(parts.back()->getComponent<Renderer>());
}

}  // namespace bl

// ---- The race manager's replay controls, bound to the replay and results buttons. The kit
// offers them as plain calls; registering them again elsewhere names the same calls.
namespace bl::racekit {
BL_OPERATION(RaceDirector, StartReplay);
BL_OPERATION(RaceDirector, ExitReplay);
BL_OPERATION(RaceDirector, RestartReplay);
}  // namespace bl::racekit
