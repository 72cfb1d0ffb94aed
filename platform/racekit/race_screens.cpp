/*
 * One static slot holds the current screens: registering replaces the previous ones, and the
 * destructor empties the slot only while it still points at that object.
 */
#include "platform/racekit/race_screens.h"

namespace bl::racekit {
namespace {

Ref<RaceScreens>& slot() {
    static Ref<RaceScreens> screens;
    return screens;
}

}  // namespace

RaceScreens::~RaceScreens() { clearCurrent(this); }

RaceScreens* RaceScreens::current() { return slot().get(); }

void RaceScreens::setCurrent(RaceScreens* screens) { slot() = Ref<RaceScreens>(screens); }

void RaceScreens::clearCurrent(const RaceScreens* screens) {
    if (slot().get() == screens) slot().reset();
}

}  // namespace bl::racekit
