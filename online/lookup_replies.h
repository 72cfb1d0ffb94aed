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

struct WeatherReading {
    /// "temp_c", 0 when absent or not a number.
    double temperature = 0.0;
    /// The text of "main"."temp", for the log; empty when absent.
    std::string mainTemp;
};

WeatherReading readWeather(std::string_view body);

/// The temperature as the read-out shows it: the whole-number part, cut toward zero.
std::string wholeDegrees(double temperature);

/// Runs every reply reader over the bytes; for fuzzing. Always returns 0.
int readLookupReplies(const std::uint8_t* data, std::size_t size);

}  // namespace bl
