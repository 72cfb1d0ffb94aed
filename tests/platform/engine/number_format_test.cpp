/*
 * Pins down the exact text the number formatter produces and the text its parser accepts. Expected
 * strings are written out by hand for an English and a German culture, so a change in rounding,
 * digit count, separators or sign shows up as a differing string. The general form limits
 * significant digits, the fixed and grouped forms round halves away from zero, and parsing must
 * use up the whole text. One test changes the process-wide culture and puts the default back
 * before it ends.
 */
#include "platform/engine/number_format.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace bl {
namespace {

// The defaults are a point for decimals and a comma for groups.
const Culture english;
// Decimal separator first, then the group separator.
const Culture german{",", "."};

struct FloatCase {
    float value;
    const char* text;
};

TEST(NumberFormat, GeneralFloatKeepsSevenSignificantDigits) {
    // Plain notation holds while the leading digit stands for less than 1E+07: 1234567 stays
    // plain, while 12345678 is cut to seven digits and becomes 1.234568E+07. On the small side
    // 0.0001 is still plain and 0.00001 turns into 1E-05. Exponents carry a sign and at least two
    // digits, and negative zero loses its minus.
    const FloatCase cases[] = {
        {3.5f, "3.5"},
        {87.5f, "87.5"},
        {152.5f, "152.5"},
        {0.1f, "0.1"},
        {0.7f, "0.7"},
        {3.0f, "3"},
        {100.0f, "100"},
        {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {1e-05f, "1E-05"},
        {1.5e-10f, "1.5E-10"},
        {3.4028235e38f, "3.402823E+38"},
        {9999999.0f, "9999999"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::nanf(""), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.value, english), c.text) << c.text;
    EXPECT_EQ(formatGeneral(87.5f, german), "87,5");
    EXPECT_EQ(formatGeneral(1.5e-10f, german), "1,5E-10");
}

TEST(NumberFormat, GeneralDoubleKeepsFifteen) {
    EXPECT_EQ(formatGeneral(0.1, english), "0.1");
    EXPECT_EQ(formatGeneral(1.0 / 3.0, english), "0.333333333333333");
    // The switch to an exponent comes at 1E+15 here, so a 15-digit whole number still prints in
    // full.
    EXPECT_EQ(formatGeneral(1e15, english), "1E+15");
    EXPECT_EQ(formatGeneral(123456789012345.0, english), "123456789012345");
}

TEST(NumberFormat, FixedRoundsHalvesAwayFromZero) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    };
    // Ties move away from zero on both sides (2.5 to 3, -2.5 to -3), and a result of zero has no
    // minus, as with -0.4. Rounding may add a digit, 99.96 giving 100.0, and digits past the
    // seventh become zeros, 123456789 giving 123456800.
    const Case cases[] = {
        {2.5f, 0, "3"},
        {0.5f, 0, "1"},
        {1.5f, 0, "2"},
        {-2.5f, 0, "-3"},
        {0.49f, 0, "0"},
        {-0.4f, 0, "0"},
        {7.0f, 0, "7"},
        {0.125f, 2, "0.13"},
        // A float keeps its seven digits first, so the 1.005 the player typed shows as 1.01.
        {1.005f, 2, "1.01"},
        {12.3f, 2, "12.30"},
        {0.05f, 1, "0.1"},
        {99.96f, 1, "100.0"},
        {123456789.0f, 0, "123456800"},
        {1234.5f, 1, "1234.5"},
        {-0.0f, 2, "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals, english), c.text) << c.text;
    EXPECT_EQ(formatFixed(12.3f, 2, german), "12,30");
    EXPECT_EQ(formatF0(2.5), "3");
}

TEST(NumberFormat, N0GroupsThousandsInTheCulture) {
    EXPECT_EQ(formatN0(1234.4f, english), "1,234");
    EXPECT_EQ(formatN0(12345.0f, english), "12,345");
    // Rounding comes before grouping: 999.5 becomes 1000 and then needs a separator.
    EXPECT_EQ(formatN0(999.5f, english), "1,000");
    EXPECT_EQ(formatN0(-1234.5f, english), "-1,235");
    EXPECT_EQ(formatN0(0.0f, english), "0");
    EXPECT_EQ(formatN0(1234567.0, english), "1,234,567");
    EXPECT_EQ(formatN0(12345, english), "12,345");
    EXPECT_EQ(formatN0(-1000000, english), "-1,000,000");
    // The lowest 32-bit value has no positive counterpart in 32 bits, so its digits cannot be had
    // by simply negating it in that type.
    EXPECT_EQ(formatN0(std::numeric_limits<std::int32_t>::min(), english), "-2,147,483,648");
    EXPECT_EQ(formatN0(100, english), "100");
    EXPECT_EQ(formatN0(1234.4f, german), "1.234");
    EXPECT_EQ(formatN0(1234567, Culture{".", ""}), "1234567");
    // A separator may take more than one byte: the no-break space is two in UTF-8.
    EXPECT_EQ(formatN0(1234, Culture{",", "\u00a0"}), "1\u00a0234");
}

TEST(NumberFormat, TwoDecimalsAndWholeNumbers) {
    // 2.675f is stored slightly below 2.675, yet gives 2.68, because the value is first brought to
    // seven digits (2.675000) and then rounded. 0.005f becomes 0.01 in the same way.
    const FloatCase cases[] = {
        {3.14159f, "3.14"}, {2.675f, "2.68"}, {0.005f, "0.01"},        {0.0f, "0.00"},
        {-0.001f, "0.00"},  {12.5f, "12.50"}, {1234.5678f, "1234.57"}, {-7.125f, "-7.13"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatTwoDecimals(c.value, english), c.text) << c.text;
    EXPECT_EQ(formatTwoDecimals(3.14159f, german), "3,14");
    EXPECT_EQ(formatInteger(25000), "25000");
    EXPECT_EQ(formatInteger(-3), "-3");
}

TEST(NumberFormat, TheProcessCultureIsTheDefault) {
    setCurrentCulture(german);
    EXPECT_EQ(formatGeneral(87.5f), "87,5");
    EXPECT_EQ(formatN0(12345), "12.345");
    // The culture is shared by the whole process, so leaving German set would change the result of
    // later tests that rely on the default.
    setCurrentCulture(Culture{});
    EXPECT_EQ(formatGeneral(87.5f), "87.5");
}

TEST(NumberFormat, ParseReadsNumbersOfTheCulture) {
    const std::pair<const char*, double> numbers[] = {
        {"21.8", 21.8}, {"-3.7", -3.7}, {" 17.2 ", 17.2}, {"+5", 5},          {"1,234.5", 1234.5},
        {"5.", 5},      {".5", 0.5},    {"1e3", 1000},    {"-2.5E-1", -0.25}, {"0", 0},
    };
    // An exact comparison: the parser has to return the same double the compiler makes of the
    // literal.
    for (const auto& [text, value] : numbers) EXPECT_EQ(parseNumber(text, english), value) << text;
    // Refused are texts with anything left over (12abc, 1.2.3), an unfinished exponent, a value
    // too large for a double, and a group separator with no digit before it. NaN is refused too,
    // although the formatter writes it.
    for (const char* bad : {"", "abc", "12abc", ".", "-", "1e", "1e400", "1.2.3", ",5", "NaN"})
        EXPECT_FALSE(parseNumber(bad, english)) << bad;
    EXPECT_EQ(parseNumber("17,2", german), 17.2);
    EXPECT_EQ(parseNumber("1.234,5", german), 1234.5);
}

}  // namespace
}  // namespace bl
