#pragma once
// Reading the two web lookups' replies: pure functions of the body text, so they can be
// tested and fuzzed without a server.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "online/country.h"

namespace bl {

/// A reply that is not a JSON object reads as a record of empty fields.
Country readCountry(std::string_view body);
/// Whether a reply is a JSON object at all (what a reader can take members from).
bool isJsonObject(std::string_view body);

/// The most of a reply's text a read-out shows: a name, not a page (a reply of a megabyte under
/// the cap would otherwise be laid out every frame).
inline constexpr std::size_t kMaxShownBytes = 48;
/// A text from a reply cut to what a read-out shows, between characters, without control bytes.
std::string shownText(std::string_view text, std::size_t maxBytes = kMaxShownBytes);

struct WeatherReading {
    /// "temp_c", 0 when absent or not a number.
    double temperature = 0.0;
    /// The text of "main"."temp", for the log; empty when absent.
    std::string mainTemp;
    /// False when the reply is not a JSON object.
    bool readable = false;
};

WeatherReading readWeather(std::string_view body);

/// The temperature as the read-out shows it: the whole-number part, cut toward zero.
std::string wholeDegrees(double temperature);

/// Runs every reply reader over the bytes; for fuzzing. Always returns 0.
int readLookupReplies(const std::uint8_t* data, std::size_t size);

}  // namespace bl
