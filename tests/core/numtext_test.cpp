// The digits of panel numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/numtext.h"

namespace {

// Runs my_convert on a buffer filled with X, so that a write to the seventh byte shows. Five
// characters and the terminator are the most a text may take.
std::string convert(float v) {
    char buf[12];
    std::memset(buf, 'X', sizeof buf);
    ring::my_convert(v, buf);
    EXPECT_EQ(buf[6], 'X') << "wrote past six bytes for " << v;
    EXPECT_LE(std::strlen(buf), 5u);
    return buf;
}

}  // namespace

TEST(MyConvert, IntegerPartOfTheMagnitude) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {100.0f, "100"}, {-40.0f, "40"}, {0.8f, "0"},    {5.5f, "5"},     {-140.0f, "140"},
        {80.0f, "80"},   {999.9f, "999"}, {0.0f, "0"},   {-0.0f, "0"},    {0.99f, "0"},
        {-0.99f, "0"},   {-999.5f, "999"}, {69.99998f, "69"}, {5.9f, "5"}, {-0.7f, "0"},
    };
    // The fraction is cut, not rounded, and the sign is dropped: 69.99998 gives 69 and -0.7 gives
    // 0 without a minus.
    for (const auto& c : cases) EXPECT_EQ(convert(c.value), c.text) << c.value;
}

TEST(MyConvert, EveryWholeNumberBelowTenToTheFiveIsItsDigits) {
    for (int v = 0; v <= 99999; ++v) {
        // Floats hold all these whole numbers and their halves exactly, so the expected digits are
        // never in doubt. ASSERT stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(convert(static_cast<float>(v)), std::to_string(v));
        ASSERT_EQ(convert(-static_cast<float>(v) - 0.5f), std::to_string(v));
    }
}

TEST(MyConvert, LargeMagnitudesTellTheTruth) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1000.0f, "1000"},     {-32768.0f, "32768"}, {40000.0f, "40000"}, {99999.0f, "99999"},
        {100000.0f, "1.0e5"},  {129999.0f, "1.2e5"}, {-2.5e6f, "2.5e6"},  {9.99e9f, "9.9e9"},
        {1e10f, "1e10"},       {3.4e38f, "3e38"},
    };
    // From 100000 on, six digits no longer fit and an exponent form takes over, its mantissa cut
    // as well: 129999 gives 1.2e5. A two-digit exponent leaves no room for a decimal, hence 1e10.
    for (const auto& c : cases) EXPECT_EQ(convert(c.value), c.text) << c.value;
}

TEST(MyConvert, NonFiniteValuesGiveAShortText) {
    EXPECT_EQ(convert(std::numeric_limits<float>::infinity()), "inf");
    // Infinity loses its sign like the finite values do.
    EXPECT_EQ(convert(-std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(convert(std::nanf("")), "nan");
}
