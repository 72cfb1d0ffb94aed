#include "platform/racekit/race_time.h"

#include <cmath>
#include <cstdio>

namespace bl::racekit {
namespace {

// At least two digits after the sign: -1 is "-01", as the clocks have always shown it.
void appendPart(std::string& text, long long n) {
    char buf[32];
    if (n < 0)
        std::snprintf(buf, sizeof buf, "-%02lld", -n);
    else
        std::snprintf(buf, sizeof buf, "%02lld", n);
    text += buf;
}

}  // namespace

std::string FormatRaceTime(float seconds) {
    // Every part in 64-bit: a time beyond the 32-bit range of hundredths still formats instead
    // of overflowing; the hundredths use the product in single precision, as the clocks do.
    const double t = static_cast<double>(seconds);
    if (!std::isfinite(t)) return "--:--:--";
    const auto minutes = static_cast<long long>(std::floor(t / 60.0));
    const long long whole = static_cast<long long>(std::trunc(t));
    const long long secs = whole % 60;
    const float scaled = seconds * 100.f;
    const long long hundredths = static_cast<long long>(std::trunc(static_cast<double>(scaled))) % 100;
    std::string text;
    appendPart(text, minutes);
    text += ':';
    appendPart(text, secs);
    text += ':';
    appendPart(text, hundredths);
    return text;
}

}  // namespace bl::racekit
