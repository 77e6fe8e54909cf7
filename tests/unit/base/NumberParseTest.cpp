/*
 * Checks base::parseNumber for int, 64-bit int, float and double: the token must be a number from
 * end to end, fit the target type and parse the same under any locale. One table drives the syntax
 * checks through all four overloads, while range limits and the locale switch are tested apart
 * with literal tokens.
 */
#include "base/NumberParse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

// Each token read as an int, a 64-bit int, a float and a double: whether it
// is a number of that type, and its value when it is.
struct Case {
    const char* token;
    // Stands for both integer widths, so a row's value has to fit an int; numbers beyond that
    // belong in the range test.
    bool isInt;
    bool isFloat;
    double value;
};

const Case kCases[] = {
    {"0", true, true, 0},
    {"42", true, true, 42},
    {"-17", true, true, -17},
    {"+5", true, true, 5},
    {"007", true, true, 7},
    {"2.5", false, true, 2.5},
    {"-0.25", false, true, -0.25},
    {".5", false, true, 0.5},
    {"5.", false, true, 5},
    {"1e3", false, true, 1000},
    {"+1.5E-2", false, true, 0.015},
    {"224500", true, true, 224500},
    // Not a number that fills the token.
    {"", false, false, 0},
    {"+", false, false, 0},
    {"-", false, false, 0},
    {"+-5", false, false, 0},
    {"++5", false, false, 0},
    {" 5", false, false, 0},
    {"5 ", false, false, 0},
    {"224,500", false, false, 0},
    {"12ms", false, false, 0},
    {"1e", false, false, 0},
    {"0x10", false, false, 0},
    {"abc", false, false, 0},
    {"inf", false, false, 0},
    {"nan", false, false, 0},
    {"1,5", false, false, 0},
};

TEST(NumberParse, EveryTypeTakesOnlyANumberThatFillsItsToken) {
    for (const Case& c : kCases) {
        // No row has the value -99, so a write made by a failed parse would show up.
        int i = -99;
        EXPECT_EQ(base::parseNumber(c.token, i), c.isInt) << '"' << c.token << '"';
        EXPECT_EQ(i, c.isInt ? static_cast<int>(c.value) : -99) << c.token; // untouched on failure
        std::int64_t l = -99;
        EXPECT_EQ(base::parseNumber(c.token, l), c.isInt) << c.token;
        float f = -99.0f;
        EXPECT_EQ(base::parseNumber(c.token, f), c.isFloat) << '"' << c.token << '"';
        EXPECT_FLOAT_EQ(f, c.isFloat ? static_cast<float>(c.value) : -99.0f) << c.token;
        double d = -99.0;
        EXPECT_EQ(base::parseNumber(c.token, d), c.isFloat) << c.token;
        if (c.isFloat) {
            EXPECT_DOUBLE_EQ(d, c.value) << c.token;
        }
    }
}

TEST(NumberParse, RangeOfEachTypeAndTheLocaleDoNotMatter) {
    int i = 0;
    EXPECT_TRUE(base::parseNumber("2147483647", i));
    EXPECT_EQ(i, 2147483647);
    EXPECT_FALSE(base::parseNumber("2147483648", i));
    EXPECT_FALSE(base::parseNumber("-2147483649", i));
    std::int64_t l = 0;
    EXPECT_TRUE(base::parseNumber("2147483648", l));
    EXPECT_EQ(l, 2147483648LL);
    // Twenty digits, about 1e20, exceed the 64-bit maximum of about 9.2e18.
    EXPECT_FALSE(base::parseNumber("99999999999999999999", l));
    float f = 0.0f;
    EXPECT_FALSE(base::parseNumber("1e40", f)); // beyond float
    double d = 0.0;
    // The token float refused fits here, since double reaches about 1.8e308.
    EXPECT_TRUE(base::parseNumber("1e40", d));
    EXPECT_FALSE(base::parseNumber("1e400", d));

    // A decimal comma locale changes nothing (when the system has one).
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null and changes nothing when the locale is not installed, so these checks
    // are then skipped.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_TRUE(base::parseNumber("2.5", f));
        EXPECT_FLOAT_EQ(f, 2.5f);
        EXPECT_FALSE(base::parseNumber("2,5", f));
    }
    // The locale is process-wide, so it is put back for the tests that run later.
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
