#pragma once
// Floating-point numbers to and from text in the one plain form, whatever the locale:
// std::from_chars and std::to_chars where the standard library has them for floating point
// (the desktop), and strtod and snprintf in the web build, whose libc++ has only the integer
// ones and whose page never leaves the "C" locale. The libc way is built everywhere, so the
// desktop's tests hold it to the standard library's answers.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define BUSLANE_FLOAT_CHARS_FROM_LIBC 1
#endif

namespace bl {

namespace libc_chars {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    static_assert(std::is_floating_point_v<T>);
    // from_chars takes neither the space nor the '+' that strtod skips.
    if (first == last || isSpace(*first) || *first == '+') return {first, std::errc::invalid_argument};
    const std::string copy(first, last);  // strtod needs the end marked
    // Nor does its general format read hexadecimal, which strtod does.
    const std::size_t sign = copy[0] == '-' ? 1 : 0;
    if (copy.size() > sign + 1 && copy[sign] == '0' && (copy[sign + 1] == 'x' || copy[sign + 1] == 'X')) {
        value = static_cast<T>(copy[sign] - '0') * (sign ? T(-1) : T(1));
        return {first + sign + 1, std::errc()};
    }
    errno = 0;
    char* end = nullptr;
    const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(copy.c_str(), &end))
                                              : static_cast<T>(std::strtod(copy.c_str(), &end));
    const auto used = end - copy.c_str();
    if (used == 0) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + used, std::errc::result_out_of_range};
    value = parsed;
    return {first + used, std::errc()};
}

inline std::to_chars_result toCharsFixed(char* first, char* last, double value, int decimals) {
    // snprintf also writes a terminating zero: a text that fills the whole room is refused.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"  // a cut text is caught below
#endif
    const int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*f", decimals, value);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    return {first + n, std::errc()};
}

/// The shortest text that reads back as the same number, fixed or scientific, whichever is
/// shorter (fixed when they tie), as std::to_chars writes it.
template <class T>
std::to_chars_result toChars(char* first, char* last, T value) {
    static_assert(std::is_floating_point_v<T>);
    char scientific[40];
    char fixed[400];
    int digits = 1;
    int n = 0;
    for (; digits <= 17; ++digits) {
        n = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (!std::isfinite(value) || static_cast<T>(std::strtod(scientific, nullptr)) == value) break;
    }
    const char* text = scientific;
    if (std::isfinite(value)) {
        const char* e = std::strchr(scientific, 'e');
        const int exponent = e ? std::atoi(e + 1) : 0;
        const int m =
            std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
        if (m > 0 && m <= n) {
            text = fixed;
            n = m;
        }
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::copy(text, text + n, first);
    return {first + n, std::errc()};
}

}  // namespace libc_chars

/// As std::from_chars for a float or a double: no leading space or '+', the whole of what is
/// read must be a number; `value` is left alone on failure.
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
#ifdef BUSLANE_FLOAT_CHARS_FROM_LIBC
    return libc_chars::fromChars(first, last, value);
#else
    return std::from_chars(first, last, value);
#endif
}

/// As std::to_chars(first, last, value, std::chars_format::fixed, decimals).
inline std::to_chars_result toCharsFixed(char* first, char* last, double value, int decimals) {
#ifdef BUSLANE_FLOAT_CHARS_FROM_LIBC
    return libc_chars::toCharsFixed(first, last, value, decimals);
#else
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
#endif
}

/// As std::to_chars(first, last, value): an integer, or a float or double in the shortest text
/// that reads back as the same number.
template <class T>
std::to_chars_result toChars(char* first, char* last, T value) {
#ifdef BUSLANE_FLOAT_CHARS_FROM_LIBC
    if constexpr (std::is_floating_point_v<T>)
        return libc_chars::toChars(first, last, value);
    else
#endif
        return std::to_chars(first, last, value);
}

}  // namespace bl
