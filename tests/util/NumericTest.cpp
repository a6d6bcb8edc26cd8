/*
 * Checks the number helpers where ordinary C++ arithmetic would overflow, be undefined or be off
 * in the last digit. Integer operations and conversions from double stop at the bounds of their
 * type, decimal rounding goes by the exact value a double holds, and powers must be the double
 * nearest the true result. The comparisons are exact, without a tolerance, so an error in the last
 * bit fails the test.
 */
#include "util/Numeric.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pw {
namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

TEST(Numeric, SaturatingOperationsHoldAtTheBounds) {
    EXPECT_EQ(satAdd(kMax, 1), kMax);
    EXPECT_EQ(satAdd(kMin, -1), kMin);
    EXPECT_EQ(satAdd(40, 2), 42);
    EXPECT_EQ(satSub(kMin, 1), kMin);
    EXPECT_EQ(satSub(kMax, -1), kMax);
    // The true result is 2^63, one more than kMax, because the negative range reaches one further
    // than the positive. The product of kMin and -1 below is the same case.
    EXPECT_EQ(satSub(0, kMin), kMax);
    EXPECT_EQ(satMul(kMax, 2), kMax);
    EXPECT_EQ(satMul(kMin, -1), kMax);
    EXPECT_EQ(satMul(kMax, -2), kMin);
    EXPECT_EQ(satMul(-6, 7), -42);
    // A plain conversion to 32 bits would wrap 5000000000 around to 705032704.
    EXPECT_EQ(clampToInt32(5000000000LL), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(clampToInt32(-5000000000LL), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(clampToInt32(-7), -7);
}

TEST(Numeric, WholeNumberConversions) {
    struct Case {
        double x;
        std::int64_t even, floor, trunc;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, while -7.75 tells floor (-8)
    // from trunc (-7). 2^63 is the nearest double to kMax and already too large for the type, so a
    // bound check that lets it through would be wrong.
    const Case cases[] = {
        {2.5, 2, 2, 2},
        {3.5, 4, 3, 3},
        {-2.5, -2, -3, -2},
        {-0.5, 0, -1, 0},
        {1.4999, 1, 1, 1},
        {-7.75, -8, -8, -7},
        {1e300, kMax, kMax, kMax},
        {-1e300, kMin, kMin, kMin},
        {0x1p63, kMax, kMax, kMax},
        {-0x1p63, kMin, kMin, kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.x), c.even) << c.x;
        EXPECT_EQ(floorToInt(c.x), c.floor) << c.x;
        EXPECT_EQ(truncToInt(c.x), c.trunc) << c.x;
    }
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these values
    // have to be caught before the cast; NaN becomes 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(roundHalfEven(nan), 0);
    EXPECT_EQ(floorToInt(nan), 0);
    EXPECT_EQ(truncToInt(nan), 0);
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::infinity()), kMax);
}

TEST(Numeric, RoundingUsesTheExactBinaryValue) {
    struct Case {
        double x;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {161.0 / 200, 2, "0,81"},      // 0.805 as a double lies just above the tie
        {12345.5 / 1000, 3, "12,345"}, // 12.3455 lies just below
        {0.125, 2, "0,12"},            // an exact tie goes to the even digit
        {0.375, 2, "0,38"},
        {2.675, 2, "2,67"}, // just below
        {0.75, 2, "0,75"},
        {12.5, 2, "12,5"},
        {3.0, 2, "3"},
        {-0.001, 2, "0"},
        {-1.25, 1, "-1,2"},
        {1234567.0, 0, "1234567"},
    };
    // Trailing zeros are dropped, and the comma with them: 12.5 to two decimals is "12,5" and 3.0
    // is "3". A negative number that rounds to zero loses its sign.
    for (const Case& c : cases)
        EXPECT_EQ(roundedDecimalText(c.x, c.decimals), c.text) << c.x;
    EXPECT_EQ(roundedDecimalText(161.0 / 200, 2, '.'), "0.81");
    EXPECT_EQ(roundToDecimals(161.0 / 200, 2), 0.81);
    EXPECT_EQ(roundToDecimals(0.125, 2), 0.12);
    EXPECT_EQ(roundToDecimals(12345.5 / 1000, 3), 12.345);
}

TEST(Numeric, PowerIsCorrectlyRounded) {
    EXPECT_EQ(powCorrect(1.1, 1), 1.1);
    // One bit too low in the power would make the product 32.999..., and floor would turn that
    // into 32.
    EXPECT_EQ(std::floor(30 * 1 * powCorrect(1.1, 1)), 33);
    EXPECT_EQ(powCorrect(1.1, 0), 1.0);
    EXPECT_EQ(powCorrect(7.0, 0), 1.0);
    // The correctly rounded powers of the double nearest 1.1; 1.1^4 and 1.1^5 differ from
    // repeated multiplication in double.
    EXPECT_EQ(powCorrect(1.1, 2), 0x1.35c28f5c28f5dp+0);
    // Hexadecimal literals spell out the exact double, so nothing depends on how a decimal
    // constant is rounded.
    EXPECT_EQ(powCorrect(1.1, 3), 0x1.54bc6a7ef9db4p+0);
    EXPECT_EQ(powCorrect(1.1, 4), 0x1.76cf41f212d79p+0);
    EXPECT_EQ(powCorrect(1.1, 5), 0x1.9c4a6223e186cp+0);
    EXPECT_EQ(powCorrect(1.1, 20), 0x1.ae8f5bf28c7d7p+2);
    EXPECT_EQ(powCorrect(1.05, 1000), 0x1.4f4df186a0bf5p+70);
    // Powers of 1.5 are exact while they fit 53 bits; 1.5^60 does not.
    EXPECT_EQ(powCorrect(1.5, 2), 2.25);
    EXPECT_EQ(powCorrect(1.5, 10), 57.6650390625);
    EXPECT_EQ(powCorrect(1.5, 30), 0x1.76838794f1720p+17);
    // 1.5^n is 3^n / 2^n, and 3^30 needs 48 bits while 3^60 needs 96, so this result must be
    // rounded.
    EXPECT_EQ(powCorrect(1.5, 60), 0x1.11f249dd9ddb5p+35);
    EXPECT_EQ(powCorrect(2.0, -2), 0.25);
}

} // namespace
} // namespace pw
