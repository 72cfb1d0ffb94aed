#pragma once
// Race time text: minutes, seconds and hundredths, each at least two digits, joined by ":".
// The parts are taken separately (floored minutes, truncated seconds and hundredths keeping
// the sign), so a negative time reads as the three signed parts, as it always has.

#include <string>

namespace bl::racekit {

std::string FormatRaceTime(float seconds);
/// The same text written into text, which is touched only when the shown time changed (a
/// clock ticking every step writes in place, without taking memory); true when it changed.
bool FormatRaceTimeInto(std::string& text, float seconds);

}  // namespace bl::racekit
