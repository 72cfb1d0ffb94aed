// The web build reads and writes floating-point text through libc; here that way is held to the
// standard library's answers, case by case, since the page itself cannot run these tests.
#include "platform/engine/float_chars.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace bl {
namespace {

template <class T>
void expectSameRead(std::string_view text) {
    T ours = T(-7), theirs = T(-7);
    const auto a = libc_chars::fromChars(text.data(), text.data() + text.size(), ours);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << "'" << text << "'";
    if (std::isnan(theirs))
        EXPECT_TRUE(std::isnan(ours)) << "'" << text << "'";
    else
        EXPECT_EQ(ours, theirs) << "'" << text << "'";
}

TEST(FloatChars, ReadsWhatTheStandardLibraryReads) {
    // Plain numbers, the forms from_chars takes and stops in, and the ones it refuses.
    const char* cases[] = {"0",          "3.5",    "-2.25",
                           "1e3",        "1.5E-2", "0.1",
                           "123456.789", ".5",     "5.",
                           "1e",         "1e+",    "12abc",
                           "inf",        "-inf",   "nan",
                           "infinity",   "",       " 1",
                           "+1",         "\t2",    "-",
                           ".",          "e5",     "0x1A",
                           "-0x10",      "1e400",  "-0.0",
                           "7 8",        "3,5",    "00012",
                           "1_000",      "1e-2x",  "0.30000000000000004"};
    for (const char* text : cases) {
        expectSameRead<double>(text);
        expectSameRead<float>(text);
    }
}

template <class T>
void expectSameShortest(T value) {
    std::array<char, 64> ours{}, theirs{};
    const auto a = libc_chars::toChars(ours.data(), ours.data() + ours.size(), value);
    const auto b = std::to_chars(theirs.data(), theirs.data() + theirs.size(), value);
    ASSERT_EQ(a.ec, std::errc());
    EXPECT_EQ(std::string(ours.data(), a.ptr), std::string(theirs.data(), b.ptr)) << value;
}

TEST(FloatChars, WritesTheShortestTextTheStandardLibraryWrites) {
    // The gauges' readouts, round numbers where fixed and scientific compete, and the extremes.
    const double cases[] = {0.0,     -0.0,  1.0,   3.0,     2.5,       -2.5,  0.1,   1.0 / 3.0, 100.0,
                            1000.0,  1e6,   1.5e6, 1234567, 123456789, 1e20,  1e-5,  0.00012,   6.02e23,
                            -1.5e-7, 99.95, 1e21,  0.001,   12.5e-3,   1e300, 5e-324};
    for (double value : cases) {
        expectSameShortest(value);
        expectSameShortest(static_cast<float>(value));
    }
    expectSameShortest(std::numeric_limits<float>::max());
    expectSameShortest(std::numeric_limits<double>::infinity());
    expectSameShortest(-std::numeric_limits<float>::infinity());
}

TEST(FloatChars, WritesFixedDecimalsAsTheStandardLibraryDoes) {
    struct Case {
        double value;
        int decimals;
    };
    // Exact expansions of doubles are long: the number format asks for up to 1074 decimals.
    const Case cases[] = {{0.1, 1}, {0.1, 30}, {2.5, 0}, {3.5, 0}, {1.0 / 3.0, 60}, {1e-300, 1074}, {123.456, 2}};
    for (const Case& c : cases) {
        std::array<char, 1700> ours{}, theirs{};
        const auto a = libc_chars::toCharsFixed(ours.data(), ours.data() + ours.size(), c.value, c.decimals);
        const auto b =
            std::to_chars(theirs.data(), theirs.data() + theirs.size(), c.value, std::chars_format::fixed, c.decimals);
        ASSERT_EQ(a.ec, std::errc());
        EXPECT_EQ(std::string(ours.data(), a.ptr), std::string(theirs.data(), b.ptr)) << c.value << " " << c.decimals;
    }
    // A text with no room is refused, not cut short.
    std::array<char, 4> small{};
    EXPECT_EQ(libc_chars::toCharsFixed(small.data(), small.data() + small.size(), 12345.0, 0).ec,
              std::errc::value_too_large);
}

}  // namespace
}  // namespace bl
