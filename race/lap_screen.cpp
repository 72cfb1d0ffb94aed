/*
 * Ranks the lap racers, prints the shared race clock and charges for a restart. The standings work
 * in two beats: the physics step turns each body's position into a distance raced, and the frame
 * update sorts those distances and writes the rows. The clock text only reads LapTimeManager's
 * static counters. The restart's price, reward and pay line all come from the difficulty in the
 * store, read afresh at each call.
 */
#include "race/lap_screen.h"

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/racekit/track.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "race/lap_timer.h"
#include "race/race_ui.h"
#include "race/race_ui_text.h"

namespace bl {

BL_OPERATION(LapRestart, Restart);
BL_OPERATION(LapRestart, CloseNotEnoughMoney);

namespace {

// With no active store every key reads as 0, which makes a restart free and the reward nothing.
int storedInt(std::string_view key) {
    const SaveStore* store = SaveStore::active();
    return store ? store->getInt(key) : 0;
}

}  // namespace

// ---- standings ----

void LapStandings::start() {
    // The racers must all be listed before this runs: the physics step indexes progress_ by racer
    // number.
    progress_.assign(racers.size(), Progress{});
    order_.reserve(racers.size());
}

void LapStandings::fixedUpdate() {
    if (!track || track->length() <= 0.f) return;
    const float length = track->length();
    for (std::size_t i = 0; i < racers.size(); ++i) {
        GameObject* body = racers[i].body.get();
        Progress& p = progress_[i];
        if (!body || !body->activeInHierarchy()) {
            // Forgetting the position means a body that comes back is not compared with where it
            // was before, which could count a false crossing.
            p.known = false;
            continue;
        }
        const float along = track->progressOf(body->transform().position(), p.hint);
        if (p.known) {
            // Over the line one way or the other: a lap more, or one given back.
            if (p.along > 0.75f * length && along < 0.25f * length) ++p.laps;
            // Both tests read the previous step's position, so at most one holds. On a 1000 m
            // track, 990 to 10 adds a lap, and rolling back from 10 to 990 takes it away again.
            if (p.along < 0.25f * length && along > 0.75f * length) --p.laps;
        } else if (along > 0.75f * length) {
            // On the grid behind the line: the first crossing starts the first lap.
            p.laps = -1;
        }
        p.along = along;
        p.raced = static_cast<float>(p.laps) * length + along;
        p.known = true;
    }
}

void LapStandings::update() {
    // Refilled in racers order every frame; the sort's strict comparison never swaps equals, so a
    // tie keeps that order.
    order_.clear();
    for (std::size_t i = 0; i < racers.size() && i < progress_.size(); ++i)
        if (progress_[i].known) order_.push_back(i);
    // Four racers at most: an insertion sort, furthest first, allocating nothing.
    for (std::size_t a = 1; a < order_.size(); ++a)
        for (std::size_t b = a; b > 0 && progress_[order_[b]].raced > progress_[order_[b - 1]].raced; --b)
            std::swap(order_[b], order_[b - 1]);
    playerPlace_ = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const bool filled = row < order_.size();
        const Racer* r = filled ? &racers[order_[row]] : nullptr;
        // The temporary Line lives only to the end of this statement, so its view must be used
        // within the call. Rows beyond the ranked racers are blanked.
        raceui::write(rows[row].position,
                      filled ? std::string_view(raceui::Line().add(static_cast<int>(row) + 1)) : std::string_view{});
        raceui::write(rows[row].name, r ? std::string_view(r->name) : std::string_view{});
        const Rgba colour = r && r->isPlayer ? playerColor : normalColor;
        for (const Ref<Text>* t : {&rows[row].position, &rows[row].name})
            if (Text* text = t->get()) text->color = colour;
    }
    // Searched over the whole order, not in the row loop, so the place is found even with fewer
    // rows than racers.
    for (std::size_t row = 0; row < order_.size(); ++row)
        if (racers[order_[row]].isPlayer) playerPlace_ = static_cast<int>(row) + 1;
    if (playerPlace_ > 0) {
        raceui::write(place, raceui::Line().add(playerPlace_).add(" / ").add(static_cast<int>(order_.size())));
    }
}

// ---- the clock ----

void LapClockText::start() {
    if (Text* t = text.get()) t->text.reserve(16);
}

void LapClockText::update() {
    // The cast drops the part below a tenth: 1 minute, 5 seconds and 3.7 tenths make 600 + 50 + 3
    // = 653, shown as "01:05.3".
    const long tenths = static_cast<long>(LapTimeManager::MinuteCount) * 600 +
                        static_cast<long>(LapTimeManager::SecondCount) * 10 +
                        static_cast<long>(LapTimeManager::MilliCount);
    // shown_ starts at -1, so a clock at zero is still written once.
    if (tenths == shown_) return;
    shown_ = tenths;
    const long minutes = tenths / 600;
    const long seconds = (tenths / 10) % 60;
    raceui::Line line;
    if (minutes <= 9) line.add("0");
    line.add(static_cast<long long>(minutes)).add(":");
    if (seconds <= 9) line.add("0");
    line.add(static_cast<long long>(seconds)).add(".").add(static_cast<long long>(tenths % 10));
    raceui::write(text, line);
}

// ---- pay and restart ----

int LapRestart::price() { return RaceUI::restartFee(storedInt(keys::mullevel)).value_or(0); }

int LapRestart::reward() {
    const int level = storedInt(keys::mullevel);
    return level >= 1 && level <= 3 ? 1000 * level : 0;
}

std::string LapRestart::payLine() {
    static const char* const kNames[] = {"EASY", "MEDIUM", "HARD"};
    const int level = storedInt(keys::mullevel);
    // A zero reward means a level outside 1 to 3, so past this test the index into kNames is in
    // range.
    if (reward() == 0)
        return "PRACTICE: THIS RACE PAYS NOTHING\nBuy EASY, MEDIUM or HARD under LAP RACE in the garage to race for "
               "money";
    return std::string(kNames[level - 1]) + ": A WIN PAYS " + RaceUI::money(reward());
}

void LapRestart::start() {
    const int fee = price();
    for (const Ref<Text>& t : prices)
        if (Text* text = t.get()) text->text = fee == 0 ? std::string("FREE") : RaceUI::money(fee);
}

void LapRestart::Restart() {
    // A second tap before the scene changes would pay the fee twice.
    if (leaving_) return;
    SaveStore* store = SaveStore::active();
    const int fee = price();
    const int money = storedInt(keys::currency);
    // A free restart needs no store; a paid one stops here without it, which keeps the write below
    // from using a null pointer.
    if (fee > 0 && (!store || money < fee)) {
        if (GameObject* o = notEnoughMoney.get()) o->setActive(true);
        // leaving_ is still false here, so the player can try again after a refusal.
        return;
    }
    if (fee > 0) store->setInt(keys::currency, money - fee);
    leaving_ = true;
    log::info("Lap race restarted for " + formatInteger(fee));
    // The pause stopped time; the race starts again at full speed.
    engine().setTimeScale(1.f);
    engine().loadScene(engine().activeSceneIndex());
}

void LapRestart::CloseNotEnoughMoney() {
    if (GameObject* o = notEnoughMoney.get()) o->setActive(false);
}

}  // namespace bl
