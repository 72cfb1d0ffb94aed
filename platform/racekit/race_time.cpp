#include "platform/racekit/race_time.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace bl::racekit {
namespace {

// At least two digits after the sign: -1 is "-01", as the clocks have always shown it.
char* appendPart(char* at, char* end, long long n) {
    unsigned long long magnitude = static_cast<unsigned long long>(n);
    if (n < 0) {
        *at++ = '-';
        magnitude = 0ULL - magnitude;
    }
    if (magnitude < 10) *at++ = '0';
    return std::to_chars(at, end, magnitude).ptr;
}

/// The text into buf (room for three 64-bit parts); returns its length.
std::size_t writeRaceTime(char* buf, std::size_t size, float seconds) {
    // Every part in 64-bit: a time beyond the 32-bit range of hundredths still formats instead
    // of overflowing; the hundredths use the product in single precision, as the clocks do.
    const double t = static_cast<double>(seconds);
    if (!std::isfinite(t)) {
        constexpr std::string_view none = "--:--:--";
        none.copy(buf, none.size());
        return none.size();
    }
    const auto minutes = static_cast<long long>(std::floor(t / 60.0));
    const long long whole = static_cast<long long>(std::trunc(t));
    const long long secs = whole % 60;
    const float scaled = seconds * 100.f;
    const long long hundredths = static_cast<long long>(std::trunc(static_cast<double>(scaled))) % 100;
    char* const end = buf + size;
    char* at = appendPart(buf, end, minutes);
    *at++ = ':';
    at = appendPart(at, end, secs);
    *at++ = ':';
    at = appendPart(at, end, hundredths);
    return static_cast<std::size_t>(at - buf);
}

constexpr std::size_t kRaceTimeRoom = 72;

}  // namespace

std::string FormatRaceTime(float seconds) {
    char buf[kRaceTimeRoom];
    return std::string(buf, writeRaceTime(buf, sizeof buf, seconds));
}

bool FormatRaceTimeInto(std::string& text, float seconds) {
    char buf[kRaceTimeRoom];
    const std::string_view now(buf, writeRaceTime(buf, sizeof buf, seconds));
    if (text == now) return false;
    text.assign(now);
    return true;
}

}  // namespace bl::racekit
