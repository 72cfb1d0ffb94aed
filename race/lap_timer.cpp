/*
 * Runs the lap clock and shows a stored time. Each frame adds the elapsed time as tenths, then
 * carries into seconds and minutes in that order, so a carry reaches the next unit's box in the
 * same frame. The counts are shared by all instances, while the record of what is shown belongs to
 * each one.
 */
#include "race/lap_timer.h"

#include <cmath>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/time.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"

namespace bl {
namespace {

Text* textOf(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g ? g->getComponent<Text>() : nullptr;
}

void setText(const Ref<GameObject>& o, std::string text) {
    if (Text* t = textOf(o)) t->text = std::move(text);
}

}  // namespace

void LapTimeManager::update() {
    MilliCount += time().deltaTime * 10.f;
    // "F0" rounds halves away from zero, as lround does.
    const long tenths = std::lround(MilliCount);
    // A new instance starts at -1, so its first frame fills the box whatever the shared count is.
    if (tenths != shownTenths_ || MilliDisplay.empty()) {
        shownTenths_ = tenths;
        MilliDisplay = formatF0(MilliCount);
        setText(MilliBox, MilliDisplay);
    }
    // From 9.8 tenths, a 0.05 s frame gives 10.3: one second is added and 0.3 stays.
    if (MilliCount >= 10.f) {
        // The remainder past the tenth belongs to the next second.
        MilliCount -= 10.f;
        ++SecondCount;
    }
    if (SecondCount != shownSeconds_) {
        shownSeconds_ = SecondCount;
        setText(SecondBox, twoDigitsWithColon(SecondCount));
    }
    if (SecondCount >= 60) {
        SecondCount -= 60;
        ++MinuteCount;
    }
    if (MinuteCount != shownMinutes_) {
        shownMinutes_ = MinuteCount;
        setText(MinuteBox, twoDigitsWithColon(MinuteCount));
    }
}

void DisplayLapTime::start() {
    // With no active store the fields keep their values and are still shown.
    if (const SaveStore* store = SaveStore::active()) {
        MinCount = store->getInt(keys::minSave);
        SecCount = store->getInt(keys::secSave);
        MilliCount = store->getFloat(keys::milliSave);
    }
    setText(MinDisplay, formatInteger(MinCount) + ":");
    setText(SecDisplay, formatInteger(SecCount) + ":");
    setText(MilliDisplay, formatGeneral(MilliCount));
}

}  // namespace bl
