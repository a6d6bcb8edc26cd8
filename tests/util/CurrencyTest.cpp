/*
 * Checks a money value kept as a 64-bit count of ten-thousandths, so that 1.5 is the raw value
 * 15000. It goes through the conversion from and to double, arithmetic that stops at the ends of
 * the range, and the text with a decimal comma. Expected values are mostly fixed cases at ties and
 * limits; the way back to double is also tested on many generated values, against an exact integer
 * measure of the rounding error.
 */
#include "util/Currency.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pw {
namespace {

// As amounts, the two ends are 922337203685477.5807 and -922337203685477.5808.
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

TEST(Currency, FromDoubleRoundsTheExactValue) {
    struct Case {
        double x;
        std::int64_t raw;
    };
    // 0.03125 and 0.09375 are exact in binary and scale to 312.5 and 937.5; one goes down to 312,
    // the other up to 938, each to its even neighbour.
    const Case cases[] = {
        {93.0 / 160, 5813}, // 0.58125 as a double lies above the tie
        {0.00005, 1},       // lies just above 0.00005
        {0.00015, 1},       // lies just below 0.00015
        {1.00005, 10001},   // lies just above
        {0.03125, 312},     // an exact tie goes to the even digit
        {0.09375, 938},     {-2.5, -25000}, {500.0, 5000000},
        {1e300, kMax},      {-1e300, kMin}, {922337203685477.0, 9223372036854770000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.x).raw, c.raw) << c.x;
    EXPECT_EQ(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()).raw, 0);
    // Scaled this is 9223372036854776250, which is 443 above the largest raw value.
    EXPECT_EQ(Currency::fromDouble(922337203685477.625).raw, kMax); // just beyond the range
}

TEST(Currency, ArithmeticSaturates) {
    EXPECT_EQ((Currency::fromRaw(kMax) + Currency::fromRaw(1)).raw, kMax);
    EXPECT_EQ((Currency::fromRaw(kMin) - Currency::fromRaw(1)).raw, kMin);
    EXPECT_EQ(Currency::fromRaw(kMax / 2).timesWhole(3).raw, kMax);
    EXPECT_EQ(Currency::fromRaw(kMax / 2).timesWhole(-3).raw, kMin);
    // Scaling by 10000 would end about a hundred times beyond the range, so the clamp has to cover
    // this step too.
    EXPECT_EQ(Currency::fromWhole(kMax / 100).raw, kMax);
    EXPECT_EQ(Currency::fromWhole(-12).raw, -120000);
    Currency c = Currency::fromWhole(500);
    c -= Currency::fromRaw(1);
    c += Currency::fromRaw(3);
    EXPECT_EQ(c.raw, 5000002);
    // -12.5 is cut towards zero; rounding down would give -13.
    EXPECT_EQ(Currency::fromRaw(-125000).truncated(), -12);
    EXPECT_DOUBLE_EQ(Currency::fromRaw(5813).toDouble(), 0.5813);
}

// |x * 10000 - raw| scaled by 2^13, exact: every double above 2^39 is a multiple of 2^-13.
unsigned __int128 distanceScaled(double x, std::int64_t raw) {
    // After the scaling by 2^13 the double is a whole number, so the cast loses nothing. The
    // products exceed 64 bits, hence the 128-bit type.
    const __int128 scaledX = static_cast<__int128>(std::ldexp(x, 13)) * 10000;
    const __int128 scaledRaw = static_cast<__int128>(raw) * 8192;
    return scaledX > scaledRaw ? scaledX - scaledRaw : scaledRaw - scaledX;
}

TEST(Currency, ToDoubleRoundsOnceBeyondTwoToThe53) {
    // Converting the raw value first gives ...330.5; the nearest double is ...330.625.
    EXPECT_EQ(Currency::fromRaw(9223372036853305626).toDouble(), 922337203685330.625);
    EXPECT_EQ(Currency::fromRaw(-9223372036853305626).toDouble(), -922337203685330.625);
    // Doubles are 0.125 apart here: .5807 is 0.0443 from .625 but 0.0807 from .5, so the result
    // lies slightly above the largest amount.
    EXPECT_EQ(Currency::fromRaw(kMax).toDouble(), 922337203685477.625);
    EXPECT_EQ(Currency::fromRaw(kMin).toDouble(), -922337203685477.625);
    EXPECT_EQ(Currency::fromRaw(std::int64_t{1} << 53).toDouble(), 900719925474.0992);
    // Random raw values of 2^53 and beyond, of either sign.
    std::uint64_t seed = 17;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        // Bit 61 is forced on, giving a value from 2^61 to below 2^62; the shift by 0 to 8 then
        // leaves at least 2^53. It fits the signed type, and negating it cannot overflow.
        const auto magnitude =
            static_cast<std::int64_t>(((seed >> 2) | (std::uint64_t{1} << 61)) >> (seed % 9));
        const std::int64_t raw = (seed & 1) ? -magnitude : magnitude;
        const double d = Currency::fromRaw(raw).toDouble();
        const unsigned __int128 here = distanceScaled(d, raw);
        // If neither adjacent double is closer, no double is.
        for (double other : {std::nextafter(d, 1e300), std::nextafter(d, -1e300)}) {
            const unsigned __int128 there = distanceScaled(other, raw);
            int exponent = 0;
            // Scales the fraction from frexp to its 53-bit whole number. A tie is accepted only if
            // that number is even.
            const bool evenDigit =
                static_cast<std::int64_t>(std::ldexp(std::frexp(d, &exponent), 53)) % 2 == 0;
            ASSERT_TRUE(here < there || (here == there && evenDigit)) << raw;
        }
    }
}

TEST(Currency, TextDropsTrailingZeros) {
    struct Case {
        std::int64_t raw;
        const char* text;
    };
    // The fraction is padded to four digits before its zeros are dropped (147 gives 0,0147), and
    // the sign survives a whole part of 0. The smallest raw value has no positive counterpart, so
    // it cannot simply be negated.
    const Case cases[] = {
        {-125000, "-12,5"},
        {5000000, "500"},
        {147, "0,0147"},
        {0, "0"},
        {-1, "-0,0001"},
        {12345678, "1234,5678"},
        {kMin, "-922337203685477,5808"},
        {kMax, "922337203685477,5807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currencyText(Currency::fromRaw(c.raw)), c.text) << c.raw;
}

} // namespace
} // namespace pw
