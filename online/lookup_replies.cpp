#include "online/lookup_replies.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/float_chars.h"
#include "platform/engine/number_format.h"

namespace bl {
namespace {

/// A number as JSON and other machine texts write it ("17.2", "-3", "1e2"), nothing else:
/// no grouping, so "3,7" is not read as 37.
std::optional<double> machineNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    double value = 0.0;
    const auto [end, ec] = fromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

Country readCountry(std::string_view body) { return readRecord<Country>(body); }

bool isJsonObject(std::string_view body) { return JsonValue::parse(body).isObject(); }

std::string shownText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) continue;
        // A lead byte starts a character: stop where the next one would not fit whole.
        if (c < 0x80 || c >= 0xc0) {
            const std::size_t length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
            if (out.size() + length > maxBytes) break;
        }
        out += ch;
    }
    return out;
}

WeatherReading readWeather(std::string_view body) {
    WeatherReading reading;
    const JsonValue root = JsonValue::parse(body);
    reading.readable = root.isObject();
    reading.mainTemp = root.member("main").member("temp").text();
    const JsonValue temp = root.member("temp_c");
    std::optional<double> value = temp.number();
    if (!value && temp.isString()) {
        // The service writes numbers the machine way ("17.2") whatever the player's culture, and
        // reading that with a decimal comma would make 172 of it; the culture is the fallback
        // for a text in its own form.
        const std::string text = temp.text();
        value = machineNumber(text);
        if (!value) value = parseNumber(text, currentCulture());
    }
    if (value && std::isfinite(*value)) reading.temperature = *value;
    return reading;
}

std::string wholeDegrees(double temperature) {
    if (!std::isfinite(temperature)) return "0";
    // A reply far outside any weather is shown at the nearest whole number that fits.
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    const double whole = std::trunc(std::clamp(temperature, lo, hi));
    return formatInteger(static_cast<std::int64_t>(whole));
}

int readLookupReplies(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)readCountry(body);
    (void)wholeDegrees(readWeather(body).temperature);
    return 0;
}

}  // namespace bl
