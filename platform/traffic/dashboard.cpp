/*
 * Shows the run on the dashboard along two paths. A player's spawn starts a routine that copies
 * the run's readout into texts, bars, badges and panels every kRefreshSeconds, rewriting a number
 * only when its shown digits change. The per-frame update handles what must move smoothly: the
 * fading crash flash and the blinking bomb warning. The routine starts the flash and sets the bomb
 * panel's state, and the frame path reads both.
 */
#include "platform/traffic/dashboard.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/traffic/run_views.h"
#include "platform/ui/graphic.h"

namespace bl {
namespace {

void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}
void fill(const Ref<Image>& i, float amount) {
    if (Image* image = i.get()) image->setFillAmount(std::clamp(amount, 0.f, 1.f));
}
void setText(const Ref<Text>& t, const char* value) {
    if (Text* text = t.get(); text && text->text != value) text->text = value;
}

// The texts the dashboard keeps, in the order of its change record.
enum Slot { Score, Speed, Distance, HighSpeed, Opposite, TimeLeft, Combo };

// The value a text shows, at the text's precision: the text is formatted again only when this
// changes. Not a number shows as whatever the format makes of it, once.
std::int64_t shownValue(float value, int decimals) {
    // At 2 decimals 12.34 and 12.341 both give 1234, so the text is left alone. The clamp keeps
    // llround within 64 bits, and the minimum returned for non-finite input lies outside the
    // clamped range, so it cannot match a real number.
    const double scaled = static_cast<double>(value) * std::pow(10.0, decimals);
    if (!std::isfinite(scaled)) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::llround(std::clamp(scaled, -9e17, 9e17)));
}

}  // namespace

bool bombWarning(const PlayerRunReadout& run) {
    // A speed exactly on the line already warns; at zero health the warning ends.
    return run.bombTriggered && run.bombHealth > 0.f && run.speed <= CarDashboardDisplay::kBombLineSpeed;
}

void CarDashboardDisplay::onEnable() {
    spawned_ = PlayerRunView::OnPlayerSpawned.subscribe(*this, [this](PlayerRunView& player) {
        player_ = Ref<PlayerRunView>(&player);
        // Money already in the readout counts as seen, so only later gains flash. Clearing the
        // record makes the next refresh write the texts even where values match the last run's,
        // and stopping the old loop keeps two from running at once.
        lastMoney_ = player.readout().money;
        shownOnce_.fill(false);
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
    auto write = [this](Slot slot, const Ref<Text>& t, float value, int decimals) {
        Text* text = t.get();
        if (!text) return;
        const std::int64_t v = shownValue(value, decimals);
        const auto i = static_cast<std::size_t>(slot);
        if (shownOnce_[i] && shown_[i] == v) return;
        shownOnce_[i] = true;
        shown_[i] = v;
        text->text = formatFixed(value, decimals);
    };
    write(Score, scoreText, r.score, 0);
    write(Speed, speedText, r.speed, 0);
    write(Distance, distanceText, r.distance, 2);
    write(HighSpeed, highSpeedText, r.highSpeedCurrent, 1);
    write(Opposite, oppositeText, r.opposideDirectionCurrent, 1);
    write(TimeLeft, timeLeftText, r.timeLeft, 1);
    if (Text* text = comboText.get(); text && (!shownOnce_[Combo] || shown_[Combo] != r.combo)) {
        shownOnce_[Combo] = true;
        shown_[Combo] = r.combo;
        // The multiplier the next near miss pays at.
        text->text = "x" + formatInteger(r.combo);
    }

    RunMode mode = RunMode::OneWay;
    if (auto* run = scene().findObjectOfType<GamePlayView>()) mode = run->readout().mode;
    const bool bomb = mode == RunMode::Bomb;
    if (bomb) {
        fill(bombBar, r.bombHealth / 100.f);
        fill(bombSpeedBar, r.speed / kBombScaleTop);
    }
    fill(speedBar, r.speed / kSpeedBarTop);
    show(comboBadge, r.combo > 0);
    show(highSpeedBadge, r.highSpeedCurrent > 0.f);
    show(oppositeBadge, r.opposideDirectionCurrent > 0.f);
    show(bombBadge, r.bombTriggered);
    show(timeLeftPanel, mode == RunMode::TimeAttack);
    show(bombPanel, bomb);

    // A negative count means a run without lives. With 2 left, icons 0 and 1 show and the rest
    // hide.
    const bool lives = r.livesLeft >= 0;
    show(livesPanel, lives);
    // The bomb takes the hits in its mode: there is nothing to count there.
    show(hitsPanel, !lives && !bomb);
    for (int i = 0; i < kLives; ++i) show(lifeIcons[static_cast<std::size_t>(i)], lives && i < r.livesLeft);

    // Every accepted traffic hit pays into the run's money: that is the hit to flash.
    if (r.money > lastMoney_) startCrashFlash(r, bomb);
    // Stored on every refresh, so two hits between refreshes give one flash, and a drop in money
    // lowers the mark without one.
    lastMoney_ = r.money;
}

void CarDashboardDisplay::startCrashFlash(const PlayerRunReadout& r, bool bomb) {
    // A new hit during a fade starts it over at full length.
    flashLeft_ = kCrashFlashSeconds;
    if (Image* f = crashFlash.get()) f->gameObject().setActive(true);
    show(crashSign, true);
    // Kept when the run has no lives to count or more than two left.
    const char* detail = "HIT";
    if (bomb)
        detail = "THE BOMB IS HIT";
    else if (r.livesLeft == 0)
        detail = "WRECKED";
    else if (r.livesLeft == 1)
        detail = "LAST LIFE!";
    else if (r.livesLeft == 2)
        detail = "2 LIVES LEFT";
    setText(crashDetail, detail);
}

void CarDashboardDisplay::update() {
    const float dt = time().deltaTime;
    if (flashLeft_ > 0.f) {
        flashLeft_ = std::max(0.f, flashLeft_ - dt);
        const float k = flashLeft_ / kCrashFlashSeconds;
        if (Image* f = crashFlash.get()) {
            // Alpha falls in a straight line from 0.5 to 0: with half the time left it is 0.25.
            f->color.a = 0.5f * k;
            if (flashLeft_ <= 0.f) f->gameObject().setActive(false);
        }
        if (flashLeft_ <= 0.f) show(crashSign, false);
    }
    // The warning blinks, four times a second, while it holds.
    if (GameObject* w = bombWarningSign.get()) {
        const PlayerRunView* p = player_.get();
        // refresh shows bombPanel only in bomb mode, so its state gives the mode here without a
        // scene search each frame.
        const bool on = p && bombPanel && bombPanel->activeSelf() && bombWarning(p->readout());
        warningClock_ = on ? warningClock_ + dt : 0.f;
        // Lit for the first 0.3 s of each 0.5 s: a clock of 0.7 is lit, 0.9 is dark. The reset to
        // zero above makes each new warning start lit.
        const bool lit = on && std::fmod(warningClock_, 0.5f) < 0.3f;
        if (w->activeSelf() != lit) w->setActive(lit);
    }
}

}  // namespace bl
