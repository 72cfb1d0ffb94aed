#pragma once
// Every number the player reads goes through here, so all screens agree on rounding and
// separators. The rules are those of the runtime the game's texts were first made with:
// a float keeps 7 significant digits (a double 15) before any further rounding, halves round
// away from zero, a value that shows as zero shows without a minus sign, and the general
// format switches to an exponent below 1E-05 and from 10 to the power of the precision up.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bl {

/// The separators of a culture. English is the default.
struct Culture {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";

    /// The culture of machine-made texts (JSON, files); never changed by settings.
    static const Culture& invariant();
    friend bool operator==(const Culture&, const Culture&) = default;
};

/// The process-wide culture, set once at start-up from the build settings.
const Culture& currentCulture();
void setCurrentCulture(Culture culture);

/// A whole number in plain decimal, no grouping: 25000, -3.
std::string formatInteger(std::int64_t value);

/// "F<decimals>": fixed decimals (0 to 99), no grouping. 2.5 -> "3", 87.456 -> "87.46".
std::string formatFixed(float value, int decimals, const Culture& culture = currentCulture());
std::string formatFixed(double value, int decimals, const Culture& culture = currentCulture());
/// "F0": a whole number, halves away from zero.
inline std::string formatF0(float value) { return formatFixed(value, 0); }
inline std::string formatF0(double value) { return formatFixed(value, 0); }

/// "N0": a whole number with the culture's group separator. 1234.4 -> "1,234".
std::string formatN0(float value, const Culture& culture = currentCulture());
std::string formatN0(double value, const Culture& culture = currentCulture());
std::string formatN0Integer(std::int64_t value, const Culture& culture = currentCulture());
template <std::integral T>
std::string formatN0(T value, const Culture& culture = currentCulture()) {
    return formatN0Integer(static_cast<std::int64_t>(value), culture);
}

/// The custom format "0.00": at least one integer digit and exactly two decimals.
std::string formatTwoDecimals(float value, const Culture& culture = currentCulture());
std::string formatTwoDecimals(double value, const Culture& culture = currentCulture());

/// A number's default text: the general format with up to 7 significant digits for a float
/// (15 for a double), no grouping, no trailing zeros. 87.5 -> "87.5", 1e-05 -> "1E-05".
std::string formatGeneral(float value, const Culture& culture = currentCulture());
std::string formatGeneral(double value, const Culture& culture = currentCulture());

/// Reads a decimal number written in the culture: surrounding spaces, a sign, group
/// separators in the whole part, decimals and an exponent are allowed. Nothing when the text
/// is not a number or does not fit a double.
std::optional<double> parseNumber(std::string_view text, const Culture& culture = currentCulture());

}  // namespace bl
