#include "platform/traffic/dashboard.h"

#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/traffic/run_views.h"
#include "platform/ui/graphic.h"

namespace bl {
namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}
void write(const Ref<Text>& t, std::string value) {
    if (Text* text = t.get()) text->text = std::move(value);
}
}  // namespace

void CarDashboardDisplay::onEnable() {
    spawned_ = PlayerRunView::OnPlayerSpawned.subscribe(*this, [this](PlayerRunView& player) {
        player_ = Ref<PlayerRunView>(&player);
        if (loop_) stopRoutine(loop_);
        if (gameObject().activeInHierarchy()) loop_ = startRoutine(refreshLoop());
    });
}

void CarDashboardDisplay::onDisable() { PlayerRunView::OnPlayerSpawned.unsubscribe(spawned_); }

Routine CarDashboardDisplay::refreshLoop() {
    for (;;) {
        refresh();
        co_await waitSeconds(kRefreshSeconds);
    }
}

void CarDashboardDisplay::refresh() {
    PlayerRunView* p = player_.get();
    if (!p) return;
    const PlayerRunReadout r = p->readout();
    write(scoreText, formatF0(r.score));
    write(speedText, formatF0(r.speed));
    write(distanceText, formatFixed(r.distance, 2));
    write(highSpeedText, formatFixed(r.highSpeedCurrent, 1));
    write(oppositeText, formatFixed(r.opposideDirectionCurrent, 1));
    write(timeLeftText, formatFixed(r.timeLeft, 1));
    write(comboText, formatInteger(r.combo));

    RunMode mode = RunMode::OneWay;
    if (auto* run = scene().findObjectOfType<GamePlayView>()) mode = run->readout().mode;
    if (Image* bar = bombBar.get(); bar && mode == RunMode::Bomb) bar->setFillAmount(r.bombHealth / 100.f);
    show(comboBadge, r.combo > 0);
    show(highSpeedBadge, r.highSpeedCurrent > 0.f);
    show(oppositeBadge, r.opposideDirectionCurrent > 0.f);
    show(bombBadge, r.bombTriggered);
    show(timeLeftPanel, mode == RunMode::TimeAttack);
    show(bombPanel, mode == RunMode::Bomb);
}

}  // namespace bl
