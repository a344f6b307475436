/*
 * Checks that numbers are written in the shortest form that reads back the same, and read only
 * when the entire text is a number, whatever the process locale.
 */
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace base {
namespace {

// Whole values keep ".0", but exponent forms, infinities and NaN do not get it.
TEST(NumberText, FormatsShortestRoundTripWithPointZero) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {30, "30.0"},
        {-2, "-2.0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {0, "0.0"},
        {1e22, "1e+22"},
        {-0.0, "-0.0"},
        {1.0 / 3, "0.3333333333333333"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatDouble(c.value), c.text) << c.text;
}

TEST(NumberText, IgnoresTheProcessLocale) {
    // A comma-decimal locale, where one is installed, must not leak in.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because the next setlocale call may overwrite the string behind the pointer.
    std::string saved = previous ? previous : "C";
    // If the locale is not installed, this call fails and changes nothing, so the checks still
    // run.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(formatDouble(1.5), "1.5");
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    std::setlocale(LC_ALL, saved.c_str());
}

// Overflow differs by type: a double too large becomes infinity, while an integer out of range is
// rejected.
TEST(NumberText, ParsesWholeTextsOnly) {
    EXPECT_EQ(parseDouble("1e3"), 1000.0);
    EXPECT_EQ(parseDouble("+4"), 4.0);
    EXPECT_EQ(parseDouble("-0.25"), -0.25);
    EXPECT_TRUE(std::isinf(*parseDouble("1e999")));
    EXPECT_FALSE(parseDouble(""));
    EXPECT_FALSE(parseDouble(" 1"));
    EXPECT_FALSE(parseDouble("1x"));
    EXPECT_FALSE(parseDouble("+-1"));
    EXPECT_EQ(parseInteger("-42"), -42);
    EXPECT_EQ(parseInteger("+8"), 8);
    EXPECT_FALSE(parseInteger("99999999999999999999"));
    EXPECT_FALSE(parseInteger("8.0"));
}

}  // namespace
}  // namespace base
