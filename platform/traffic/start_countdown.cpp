/*
 * Each player spawn starts a routine that steps the label through the count, shows the final word
 * briefly and hides the label again.
 */
#include "platform/traffic/start_countdown.h"

#include "platform/engine/game_object.h"
#include "platform/traffic/run_views.h"
#include "platform/ui/graphic.h"

namespace bl {

void StartCountdown::onEnable() {
    if (Text* t = label.get()) t->gameObject().setActive(false);
    spawned_ = PlayerRunView::OnPlayerSpawned.subscribe(*this, [this](PlayerRunView&) {
        // A respawn during the count would otherwise leave two routines writing to one label.
        if (running_) stopRoutine(running_);
        if (gameObject().activeInHierarchy()) running_ = startRoutine(countDown());
    });
}

void StartCountdown::onDisable() { PlayerRunView::OnPlayerSpawned.unsubscribe(spawned_); }

Routine StartCountdown::countDown() {
    Text* t = label.get();
    if (!t) co_return;
    t->gameObject().setActive(true);
    static constexpr const char* kSteps[] = {"READY", "3", "2", "1"};
    for (const char* step : kSteps) {
        // The label is fetched again after each wait, as it may have gone meanwhile.
        if (Text* live = label.get()) live->text = step;
        // Four steps share the 4 second delay, one second each.
        co_await waitSeconds(kStartDelaySeconds / 4.0);
    }
    if (Text* live = label.get()) live->text = "GO!";
    co_await waitSeconds(0.8);
    if (Text* live = label.get()) live->gameObject().setActive(false);
}

}  // namespace bl
