// The head-up display of each race type, the wrong-way warning and the vehicle gauges,
// rewritten every frame from the race kit's live values.

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/racekit/circuit_controllers.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text3d.h"
#include "race/race_ui.h"
#include "race/race_ui_text.h"

namespace bl {

using racekit::RaceDirector;
using raceui::Line;
using raceui::write;

namespace {

// Shown in place of a lap time that does not exist yet, for the previous lap as well as the best
// one.
constexpr std::string_view kNoTime = "--:--:--";

// Without a rank board the count is 0, so a player ranked 1 reads "Pos 1/0" rather than the line
// being skipped.
int currentRacers(const RaceDirector& race) {
    const racekit::RankBoard* board = race.rankBoard();
    return board ? board->currentRacers() : 0;
}

// The race-type methods call this after their own null checks, which is why it takes references.
// DriftRaceUI blanks the rank widget instead.
void writeRank(const RacingUI& hud, const racekit::RacerStats& p, const RaceDirector& race) {
    write(hud.rank, Line("Pos ").add(p.rank).add("/").add(currentRacers(race)));
}

// Used where the race has a fixed lap total; TimeTrialUI writes the lap number alone.
void writeLapOf(const RacingUI& hud, const racekit::RacerStats& p, const RaceDirector& race) {
    write(hud.lap, Line("Lap ").add(p.lap).add("/").add(race.totalLaps));
}

/// The needle's angle for a speed, kept in the needle's own record; the maximum angle is the
/// speed scale too, as the gauges were always tuned.
float needleAngle(float speedFraction, float minAngle, float maxAngle, float multiplier) {
    // The clamp keeps the needle between its two stops, so a negative speed rests at minAngle.
    // With the default -20, 220 and 0.85, speed 110 gives the fraction 110 / 220 = 0.5, then 0.425
    // after the multiplier, and -20 + 240 * 0.425 = 82. The upper stop is reached at about speed
    // 259, where 0.85 * speed / 220 passes 1.
    return minAngle + (maxAngle - minAngle) * std::clamp(speedFraction * multiplier, 0.f, 1.f);
}

// Replaces only the z angle and hands x and y back as read, so a tilt authored in the scene stays.
void turnTo(Transform& t, float z) {
    const Vec3 e = t.eulerAngles();
    t.setEulerAngles({e.x, e.y, z});
}

}  // namespace

// Falls back to the placeholder both without a player and while previousLapTime is still empty.
// The result is an owned string, so it does not depend on the temporary Line it was built in.
std::string RaceUI::GetPrevLapTime() const {
    const racekit::RacerStats* p = player.get();
    if (p && !p->previousLapTime.empty()) return std::string(Line("Last ").add(p->previousLapTime).view());
    return std::string(Line("Last ").add(kNoTime).view());
}

// Reads the stored text on each call, so a best time saved during the race shows at the next
// refresh. The value is displayed as stored, without formatting. No active store and no saved key
// both give the placeholder.
std::string RaceUI::GetBestLapTime() const {
    const SaveStore* store = SaveStore::active();
    if (store && store->hasKey(bestTimeKey_))
        return std::string(Line("Best ").add(store->getString(bestTimeKey_)).view());
    return std::string(Line("Best ").add(kNoTime).view());
}

// Needs both the player and the race manager; if either is missing nothing is written and the
// widgets keep their last text.
void RaceUI::DefaultUI() {
    const racekit::RacerStats* p = player.get();
    const RaceDirector* race = director();
    if (!p || !race) return;
    writeRank(racingUI, *p, *race);
    writeLapOf(racingUI, *p, *race);
    write(racingUI.currentLapTime, Line("Current ").add(p->currentLapTime));
    write(racingUI.totalTime, Line("Total ").add(p->totalTime));
    write(racingUI.previousLapTime, GetPrevLapTime());
    write(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::TimeTrialUI() {
    const racekit::RacerStats* p = player.get();
    const RaceDirector* race = director();
    if (!p || !race) return;
    writeRank(racingUI, *p, *race);
    // No total here, unlike the "Lap 2/3" form of writeLapOf.
    write(racingUI.lap, Line("Lap ").add(p->lap));
    write(racingUI.currentLapTime, Line("Current ").add(p->currentLapTime));
    write(racingUI.totalTime, Line("Total ").add(p->totalTime));
    write(racingUI.previousLapTime, GetPrevLapTime());
    write(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::CheckpointRaceUI() {
    const racekit::RacerStats* p = player.get();
    const RaceDirector* race = director();
    if (!p || !race) return;
    writeRank(racingUI, *p, *race);
    // The lap widget carries checkpoints here, counted against the whole race: a checkpointCount
    // of 5 over 3 laps makes the total 15, as in "CP 7/15".
    write(racingUI.lap, Line("CP ").add(p->checkpoint).add("/").add(p->checkpointCount * race->totalLaps));
    write(racingUI.currentLapTime, Line("Time : ").add(p->currentLapTime));
    write(racingUI.bestLapTime, GetBestLapTime());
    // The race types share these widgets, so the two this one does not use are blanked rather than
    // left showing older text.
    write(racingUI.previousLapTime, {});
    write(racingUI.totalTime, {});
}

void RaceUI::EliminationRaceUI() {
    const racekit::RacerStats* p = player.get();
    const RaceDirector* race = director();
    if (!p || !race) return;
    writeRank(racingUI, *p, *race);
    writeLapOf(racingUI, *p, *race);
    // The current-lap widget shows the elimination counter instead. It goes through FormatRaceTime
    // first, while the player's own times are added as they are.
    write(racingUI.currentLapTime, Line("Time : ").add(RaceDirector::FormatRaceTime(race->eliminationCounter())));
    write(racingUI.totalTime, Line("Total ").add(p->totalTime));
    write(racingUI.previousLapTime, GetPrevLapTime());
    write(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::DriftRaceUI() {
    const racekit::RacerStats* p = player.get();
    const RaceDirector* race = director();
    if (!p || !race) return;
    // The scorer is optional: without it the drift widgets stay untouched, but the lap and time
    // lines below are still written.
    if (const racekit::DriftScorer* drift = driftpointcontroller.get()) {
        write(driftUI.totalDriftPoints, Line(formatN0(drift->totalDriftPoints)).add(" Pts"));
        // The running drift's line is present only while it has points; at zero it is blanked, so
        // no "+ 0 Pts" remains.
        if (drift->currentDriftPoints > 0.f)
            write(driftUI.currentDriftPoints, Line("+ ").add(formatN0(drift->currentDriftPoints)).add(" Pts"));
        else
            write(driftUI.currentDriftPoints, {});
        // A multiplier of 1 changes nothing and is hidden; the first one shown is "x 2".
        if (drift->driftMultiplier < 2)
            write(driftUI.driftMultiplier, {});
        else
            write(driftUI.driftMultiplier, Line("x ").add(drift->driftMultiplier));
    }
    // A drift race shows no position, so the shared rank widget is cleared.
    write(racingUI.rank, {});
    writeLapOf(racingUI, *p, *race);
    write(racingUI.currentLapTime, Line("Time ").add(p->currentLapTime));
    write(racingUI.totalTime, Line("Total ").add(p->totalTime));
    write(racingUI.previousLapTime, GetPrevLapTime());
    write(racingUI.bestLapTime, GetBestLapTime());
}

// Text and image are both set from the flag on every call, so the warning disappears at the first
// refresh after wrongWay clears. The race manager is not needed.
void RaceUI::WrongwayUI() {
    const racekit::RacerStats* p = player.get();
    if (!p) return;
    write(racingUI.wrongwayText, p->wrongWay ? std::string_view("Wrong Way!") : std::string_view());
    if (Image* sign = racingUI.wrongwayImage.get()) sign->setEnabled(p->wrongWay);
}

void RaceUI::VehicleGUI() {
    const racekit::RacerStats* p = player.get();
    if (!p) return;
    const GameObject& vehicle = p->gameObject();
    // Either entry may be null, so each loop below skips nulls. The order matters: the last one
    // present wins, so moving the bike first would change which values stay.
    const racekit::CircuitVehicleController* controllers[] = {vehicle.getComponent<racekit::CircuitCarController>(),
                                                              vehicle.getComponent<racekit::CircuitBikeController>()};
    VehicleUI& g = vehicleUI;
    // With both controllers on one vehicle each value is written twice and the bike's stays.
    Line speed, gear;
    // Remembers whether speed and gear were filled at all; the 3D texts at the end depend on it.
    bool anyController = false;
    for (const racekit::CircuitVehicleController* cc : controllers) {
        if (!cc) continue;
        anyController = true;
        // Whole units: the number's own text of a speed near standstill is "8.046853E-07", and
        // a fraction of a unit is noise that flickers and wraps the read-out.
        speed = Line(formatF0(cc->currentSpeed)).add(cc->speedUnitName());
        gear = Line().add(cc->currentGear);
        write(g.currentSpeed, speed);
        write(g.currentGear, gear);
    }

    // Divides by the needle's maximum angle, so that angle must not be zero. With no controller
    // the fraction stays 0 and the needle rests at its minimum.
    auto fraction = [&](float maxAngle) {
        float f = 0.f;
        for (const racekit::CircuitVehicleController* cc : controllers)
            if (cc) f = cc->currentSpeed / maxAngle;
        return f;
    };
    if (GameObject* n = g.needle.get()) {
        g.needleRotation =
            needleAngle(fraction(g.maxNeedleAngle), g.minNeedleAngle, g.maxNeedleAngle, g.rotationMultiplier);
        // The dial's zero is offset by 80 degrees and z falls as speed rises: with the defaults,
        // standstill gives 80 - (-20) = 100 and speed 110 gives 80 - 82 = -2.
        turnTo(n->transform(), 80.f - g.needleRotation);
    }
    if (RectTransform* n = g.needle1.get()) {
        g.needleRotation1 =
            needleAngle(fraction(g.maxNeedleAngle1), g.minNeedleAngle1, g.maxNeedleAngle1, g.rotationMultiplier1);
        // This needle has no 80 degree offset: standstill gives 20 and speed 110 gives -82 with
        // the defaults.
        turnTo(n->transform(), -g.needleRotation1);
    }
    if (GameObject* n = g.needle2.get()) {
        g.needleRotation2 =
            needleAngle(fraction(g.maxNeedleAngle2), g.minNeedleAngle2, g.maxNeedleAngle2, g.rotationMultiplier2);
        turnTo(n->transform(), 80.f - g.needleRotation2);
    }

    // nitroCapacity is passed straight on as the fill amount, with no scaling here.
    for (const racekit::CircuitVehicleController* cc : controllers)
        if (cc)
            if (Image* bar = g.nitroBar.get()) bar->setFillAmount(cc->nitroCapacity);

    // Most scenes have neither text: the miss is kept until an object comes, goes, activates or
    // is renamed, rather than searching every object by name each frame.
    if ((!g.speedText3D || !g.gearText3D) && scene().lookupVersion() != texts3DLookedUpAt_) {
        // Stored before the search, so a miss counts as looked up too and is not repeated until
        // the version moves on.
        texts3DLookedUpAt_ = scene().lookupVersion();
        if (!g.speedText3D)
            if (GameObject* o = scene().find("3DSpeedText")) g.speedText3D = Ref<Text3D>(o->getComponent<Text3D>());
        if (!g.gearText3D)
            if (GameObject* o = scene().find("3DGearText")) g.gearText3D = Ref<Text3D>(o->getComponent<Text3D>());
    }
    // Without a controller speed and gear are still empty lines; returning here keeps them from
    // wiping the 3D texts.
    if (!anyController) return;
    // Assigned only when the text differs, since this runs every frame and the rounded speed often
    // repeats.
    if (Text3D* t = g.speedText3D.get(); t && t->text != speed.view()) t->text.assign(speed.view());
    if (Text3D* t = g.gearText3D.get(); t && t->text != gear.view()) t->text.assign(gear.view());
}

}  // namespace bl
