#include "garage/challenge_page.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_entry.h"

namespace bl {

BL_OPERATION(ChallengePage, Open);
BL_OPERATION(ChallengePage, Close);
BL_OPERATION(ChallengePage, OpenCodeEntry);
BL_OPERATION(ChallengePage, CloseCodeEntry);
BL_OPERATION(ChallengePage, PlayCode);
BL_OPERATION(ChallengePage, PlayDaily);

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}
}  // namespace

void ChallengePage::start() {
    if (TextEntry* entry = code.get()) {
        entry->accept = [this] { PlayCode(); };
        entry->cancel = [this] { CloseCodeEntry(); };
    }
}

void ChallengePage::Open() {
    refreshDaily();
    show(page, true);
}

void ChallengePage::Close() {
    show(codeEntry, false);
    show(page, false);
}

void ChallengePage::OpenCodeEntry() {
    // A fresh field each time: a half-typed code from before is more often wrong than wanted.
    if (TextEntry* entry = code.get()) entry->clear();
    say({});
    show(codeEntry, true);
}

void ChallengePage::CloseCodeEntry() { show(codeEntry, false); }

void ChallengePage::PlayCode() {
    const TextEntry* entry = code.get();
    if (!entry || !startCode) return;
    if (entry->value().empty()) {
        say("Type the code from your friend's CHALLENGE button.");
        return;
    }
    const Start s = startCode(entry->value());
    if (s.scene < 0) {
        say(s.problem);
        return;
    }
    load(s.scene);
}

void ChallengePage::PlayDaily() {
    if (!startDaily) return;
    const Start s = startDaily();
    if (s.scene < 0) {
        // Not a code the player typed: the day's challenge always names this game's run, so
        // this is ours to tell in the log, with the player told plainly.
        log::error("The daily challenge cannot start: " + s.problem);
        // Tapped from the garage's first screen the page is closed: open it, so the player
        // reads why nothing started.
        Open();
        if (Text* t = dailyBest.get()) t->text = "Today's challenge cannot be played in this version.";
        return;
    }
    load(s.scene);
}

void ChallengePage::refreshDaily() {
    if (Text* t = dailyAbout.get(); t && describeDaily) t->text = describeDaily();
    if (Text* t = dailyBest.get(); t && describeBest) t->text = describeBest();
}

void ChallengePage::say(std::string words) {
    problem_ = std::move(words);
    if (Text* t = message.get()) t->text = problem_;
}

void ChallengePage::load(int scene) {
    show(codeEntry, false);
    show(page, false);
    show(loadingScreen, true);
    startRoutine(loadAfterDelay(scene));
}

Routine ChallengePage::loadAfterDelay(int scene) {
    co_await waitSeconds(kLoadingDelay);
    engine().loadSceneAsync(scene);
}

}  // namespace bl
