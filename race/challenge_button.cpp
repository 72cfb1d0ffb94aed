/*
 * Waits for the play to end, then turns its result into a challenge offered on a button. update()
 * asks over() each frame until it first succeeds, and then settles the code, the target's words
 * and the verdict once. ShowCode() only puts those stored strings on the label, so the scene's two
 * functions must be set before the play ends.
 */
#include "race/challenge_button.h"

#include <algorithm>
#include <cmath>

#include "core/challenge.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_views.h"
#include "platform/ui/graphic.h"

namespace bl {

BL_OPERATION(ChallengeButton, ShowCode);

// The static empty string gives the returned reference something lasting to point at when there is
// no label.
const std::string& ChallengeButton::shownText() const {
    static const std::string none;
    const Text* t = label.get();
    return t ? t->text : none;
}

void ChallengeButton::awake() {
    // However the run ends (a crash, the time, the bomb, a script), it says so once.
    died_ = PlayerRunView::OnPlayerDied.subscribe(*this, [this](PlayerRunView&) { runOver_ = true; });
}

// The subscribed lambda holds this component's pointer, so it must not stay subscribed after the
// component is gone.
void ChallengeButton::onDestroy() { PlayerRunView::OnPlayerDied.unsubscribe(died_); }

void ChallengeButton::start() {
    if (GameObject* b = button.get()) b->setActive(false);
}

// With a race director the result is a time in hundredths, rounded: 83.456 seconds gives 8346.
// Without one it is the score rounded down, 1234.9 giving 1234, and the run counts as finished.
// Use the outputs only when this returns true.
bool ChallengeButton::over(std::uint32_t& result, bool& finished) const {
    if (racekit::RaceDirector* race = racekit::RaceDirector::instance()) {
        if (race->raceState() != racekit::RaceState::Complete) return false;
        const racekit::RacerStats* me = race->playerStats();
        if (!me) return false;
        finished = me->finished;
        result = static_cast<std::uint32_t>(std::lround(std::max(0.f, me->totalSeconds) * 100.f));
        return true;
    }
    if (!runOver_) return false;
    const PlayerRunView* run = scene().findObjectOfType<PlayerRunView>();
    if (!run) return false;
    const PlayerRunReadout r = run->readout();
    finished = true;
    result = static_cast<std::uint32_t>(std::max(0.f, std::floor(r.score)));
    return true;
}

void ChallengeButton::update() {
    if (shown_) return;
    std::uint32_t result = 0;
    bool finished = false;
    if (!over(result, finished)) return;
    // Set before the challenge is made, so a play that yields none is not tried again every frame.
    shown_ = true;
    const SaveStore* store = SaveStore::active();
    // An unfinished race passes 0 as its target instead of its time.
    const std::optional<Challenge> made =
        store && challengeOf ? challengeOf(*store, scene().buildIndex(), challenges::playSeed(), finished ? result : 0)
                             : std::nullopt;
    if (!made) return;
    code_ = encodeChallenge(*made);
    target_ = targetText ? targetText(*made) : std::string();
    if (challenges::playingChallenge() && challenges::active()) {
        const bool kept = challenges::reportResult(result, finished);
        // The day's challenge is played against the day's best so far, which its first play sets.
        if (challenges::daily())
            verdict_ = kept ? "NEW BEST TODAY!" : "TODAY'S BEST STANDS";
        else
            verdict_ = beats(*challenges::active(), result, finished) ? "CHALLENGE BEATEN!" : "CHALLENGE NOT BEATEN";
    }
    if (Text* t = label.get()) t->text = verdict_.empty() ? "CHALLENGE A FRIEND" : verdict_ + "\nCHALLENGE A FRIEND";
    if (GameObject* b = button.get()) b->setActive(true);
}

void ChallengeButton::ShowCode() {
    if (code_.empty()) return;
    // After a friend's challenge the verdict stays in sight over the code passed on.
    if (Text* t = label.get()) t->text = code_ + "\n" + (verdict_.empty() ? target_ : verdict_);
}

}  // namespace bl
