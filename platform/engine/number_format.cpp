/*
 * Turns floats, doubles and integers into text with a culture's separators, and reads such text
 * back. A finite floating value passes through one pipeline: significant() cuts its decimal
 * expansion to the type's precision, fixedFormat() may shorten the digits again with roundTo(),
 * and fixed() or general() lays them out. Integers skip that pipeline and work on the text of
 * std::to_string. parseNumber() goes the other way, rewriting its input into a plain form for
 * fromChars(). The process-wide culture is shared state handed out by reference.
 */
#include "platform/engine/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/engine/float_chars.h"

namespace bl {
namespace {

// Floats are widened to double before significant() sees them, and cutting at 7 digits removes the
// noise this exposes: 0.1f widens to 0.10000000149..., which becomes the single digit 1 with
// exponent -1.
constexpr int floatPrecision = 7;
constexpr int doublePrecision = 15;

Culture& processCulture() {
    static Culture culture;
    return culture;
}

// A value as significant digits: d[0].d[1]d[2]... x 10^exponent. count 0 is zero.
struct Digits {
    bool negative = false;
    // Trailing zeros are not stored once roundTo() has shortened the digits: 1200 is "12" with
    // count 2 and exponent 3. Readers of d must supply '0' for places from count up.
    int count = 0;
    int exponent = 0;
    // significant() fills precision + 1 places, 16 for a double, so the array has room to spare.
    std::array<char, 24> d{};
};

// Rounds to `keep` significant digits, halves away from zero. The digits past `keep` are
// truncated ones, so looking at the first of them is exact.
void roundTo(Digits& x, int keep) {
    if (keep >= x.count) return;
    // The value lies below a tenth of the last place shown, so it cannot round up. For 0.004 at
    // one decimal, keep is -3 + 1 + 1 = -1.
    if (keep < 0) {
        x.count = 0;
        return;
    }
    const bool up = x.d[keep] >= '5';
    x.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && x.d[i] == '9') --i;
        // Either every kept digit was a 9 or none was kept, so the carry opens a new leading
        // place. 9.99 kept to 2 digits becomes 1 with exponent 1, and 0.05 kept to 0 digits
        // becomes 1 with exponent -1, that is 0.1.
        if (i < 0) {
            x.d[0] = '1';
            x.count = 1;
            ++x.exponent;
        } else {
            ++x.d[i];
            // The nines after position i have turned into zeros, so they are dropped: 1.299 kept
            // to 3 digits ends as "13".
            x.count = i + 1;
        }
    }
    while (x.count > 0 && x.d[x.count - 1] == '0') --x.count;
}

// The exact decimal expansion of the value cut to `precision` significant digits, then
// rounded: the value's own precision, before any format rounds it further.
Digits significant(double value, int precision) {
    Digits x;
    x.negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0.0) return x;

    int binaryExponent = 0;
    std::frexp(a, &binaryExponent);
    // A double is an integer times 2^(e-53); 2^-k has exactly k decimals, so this many
    // decimals print it without any rounding.
    const int decimals = std::max(0, 53 - binaryExponent);
    // Room for both extremes: the smallest subnormal asks for 1126 decimals, and the largest
    // double has 309 integer digits.
    std::array<char, 1700> text;
    const auto end = toCharsFixed(text.data(), text.data() + text.size(), a, decimals).ptr;

    const char* dot = std::find(text.data(), end, '.');
    // In "123.4" the dot is at index 2 + 1, so the first digit stands for 10^2. A text without a
    // dot gives end, and the same sum holds.
    int position = static_cast<int>(dot - text.data()) - 1;  // power of ten of the current digit
    bool started = false;
    // One digit more than the precision, because roundTo() decides by the first dropped digit.
    const int wanted = precision + 1;
    for (const char* p = text.data(); p != end && x.count < wanted; ++p) {
        if (*p == '.') continue;
        // Leading zeros move the place down without being stored: for 0.05 position goes 0, -1,
        // -2, and the 5 sets the exponent to -2.
        if (!started && *p == '0') {
            --position;
            continue;
        }
        if (!started) {
            started = true;
            x.exponent = position;
        }
        x.d[x.count++] = *p;
    }
    while (x.count < wanted) x.d[x.count++] = '0';
    roundTo(x, precision);
    return x;
}

std::string special(double value) {
    // NaN must be tested first, since it compares false with 0 and would come out as "Infinity".
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string fixed(const Digits& x, int decimals, bool grouped, const Culture& culture) {
    std::string out;
    // The sign follows the digits left after rounding: -0.004 at two decimals has none left and
    // shows as "0.00".
    if (x.negative && x.count > 0) out += '-';
    if (x.exponent < 0 || x.count == 0) {
        out += '0';
    } else {
        for (int p = 0; p <= x.exponent; ++p) {
            // The bracket counts the integer digits still to write. For 1234 it is 3 at p = 1,
            // giving "1,234"; p > 0 keeps 123 from starting with a separator.
            if (grouped && p > 0 && (x.exponent - p + 1) % 3 == 0) out += culture.groupSeparator;
            out += p < x.count ? x.d[p] : '0';
        }
    }
    if (decimals > 0) {
        out += culture.decimalSeparator;
        for (int k = 1; k <= decimals; ++k) {
            // Index of the k-th decimal's digit; a negative one is a zero between the separator
            // and the first digit. For 0.05, k = 1 gives -1 and k = 2 gives 0, the 5.
            const int p = x.exponent + k;
            out += x.count > 0 && p >= 0 && p < x.count ? x.d[p] : '0';
        }
    }
    return out;
}

std::string fixedFormat(double value, int precision, int decimals, bool grouped, const Culture& culture) {
    if (!std::isfinite(value)) return special(value);
    decimals = std::clamp(decimals, 0, 99);
    Digits x = significant(value, precision);
    // Keeps the integer digits plus the decimals. This second rounding works on already rounded
    // digits, so 0.49999999999999994 first becomes 0.5 at 15 digits and then "1" at zero decimals.
    roundTo(x, x.exponent + 1 + decimals);
    return fixed(x, decimals, grouped, culture);
}

std::string general(double value, int precision, const Culture& culture) {
    if (!std::isfinite(value)) return special(value);
    const Digits x = significant(value, precision);
    if (x.count == 0) return "0";
    std::string out = x.negative ? "-" : "";
    // The exponent is the one after rounding to the precision. 0.0001 (-4) stays in plain
    // notation, 0.00001 (-5) does not.
    if (x.exponent > -5 && x.exponent < precision) {
        if (x.exponent < 0) {
            out += '0';
            out += culture.decimalSeparator;
            out.append(static_cast<std::size_t>(-x.exponent - 1), '0');
            out.append(x.d.data(), static_cast<std::size_t>(x.count));
            return out;
        }
        for (int p = 0; p <= x.exponent; ++p) out += p < x.count ? x.d[p] : '0';
        if (x.count > x.exponent + 1) {
            out += culture.decimalSeparator;
            out.append(x.d.data() + x.exponent + 1, static_cast<std::size_t>(x.count - x.exponent - 1));
        }
        return out;
    }
    // Scientific form, with at least two exponent digits: the float 12345678 rounds to 1234568
    // with exponent 7 and gives "1.234568E+07".
    out += x.d[0];
    if (x.count > 1) {
        out += culture.decimalSeparator;
        out.append(x.d.data() + 1, static_cast<std::size_t>(x.count - 1));
    }
    out += x.exponent < 0 ? "E-" : "E+";
    const int e = std::abs(x.exponent);
    if (e < 10) out += '0';
    out += std::to_string(e);
    return out;
}

// An empty part never matches; otherwise an empty group separator would keep parseNumber() looping
// without advancing. The position must not exceed text.size(), or substr throws.
bool startsWith(std::string_view text, std::size_t at, std::string_view part) {
    return !part.empty() && text.substr(at, part.size()) == part;
}

// Plain comparisons do not depend on the C locale and accept negative char values, which the
// <cctype> functions do not.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const Culture& Culture::invariant() {
    static const Culture culture;
    return culture;
}

const Culture& currentCulture() { return processCulture(); }
// Assigns in place, so references obtained earlier from currentCulture() stay valid and show the
// new separators.
void setCurrentCulture(Culture culture) { processCulture() = std::move(culture); }

std::string formatInteger(std::int64_t value) { return std::to_string(value); }

std::string formatFixed(float value, int decimals, const Culture& culture) {
    return fixedFormat(value, floatPrecision, decimals, false, culture);
}
std::string formatFixed(double value, int decimals, const Culture& culture) {
    return fixedFormat(value, doublePrecision, decimals, false, culture);
}

std::string formatN0(float value, const Culture& culture) {
    return fixedFormat(value, floatPrecision, 0, true, culture);
}
std::string formatN0(double value, const Culture& culture) {
    return fixedFormat(value, doublePrecision, 0, true, culture);
}

std::string formatN0Integer(std::int64_t value, const Culture& culture) {
    const std::string digits = std::to_string(value);
    // Skips the minus sign so that it is not counted as a digit: -123 must not become "-,123".
    // Working on text also avoids negating the smallest int64, which would overflow.
    const std::size_t start = value < 0 ? 1 : 0;
    std::string out = digits.substr(0, start);
    for (std::size_t i = start; i < digits.size(); ++i) {
        if (i > start && (digits.size() - i) % 3 == 0) out += culture.groupSeparator;
        out += digits[i];
    }
    return out;
}

std::string formatTwoDecimals(float value, const Culture& culture) {
    return fixedFormat(value, floatPrecision, 2, false, culture);
}
std::string formatTwoDecimals(double value, const Culture& culture) {
    return fixedFormat(value, doublePrecision, 2, false, culture);
}

std::string formatGeneral(float value, const Culture& culture) { return general(value, floatPrecision, culture); }
std::string formatGeneral(double value, const Culture& culture) { return general(value, doublePrecision, culture); }

std::optional<double> parseNumber(std::string_view text, const Culture& culture) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isSpace(text[i])) ++i;

    // Rebuilt in the one form from_chars reads, whatever the culture's separators are.
    std::string plain;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        // A plus sign is accepted but not copied, because from_chars takes no leading plus.
        if (text[i] == '-') plain += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < n) {
        if (isDigit(text[i])) {
            plain += text[i++];
            anyDigit = true;
        } else if (anyDigit && startsWith(text, i, culture.groupSeparator)) {
            // Separators are dropped wherever they follow a digit of the whole part, without
            // checking group sizes: "1,23" reads as 123.
            i += culture.groupSeparator.size();
        } else {
            break;
        }
    }
    if (startsWith(text, i, culture.decimalSeparator)) {
        i += culture.decimalSeparator.size();
        plain += '.';
        while (i < n && isDigit(text[i])) {
            plain += text[i++];
            anyDigit = true;
        }
    }
    // Digits on either side of the separator suffice, so ".5" and "5." pass while "-" and "." do
    // not.
    if (!anyDigit) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
        const std::size_t firstDigit = j;
        while (j < n && isDigit(text[j])) exponent += text[j++];
        if (j == firstDigit) return std::nullopt;
        plain += exponent;
        i = j;
    }
    while (i < n && isSpace(text[i])) ++i;
    if (i != n) return std::nullopt;

    double value = 0.0;
    const auto [end, ec] = fromChars(plain.data(), plain.data() + plain.size(), value);
    // Well-formed text can still fail here: "1e999" is out of a double's range.
    if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

}  // namespace bl
