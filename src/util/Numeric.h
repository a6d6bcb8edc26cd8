#pragma once
// Saturating integer arithmetic and the rounding rules the economy depends on.
#include <cstdint>
#include <limits>
#include <string>

namespace pw {

// 128-bit integers for the few sums and quotients that must be exact beyond 64 bits.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// Inline: the run calls these millions of times a second.
inline std::int64_t satAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}
inline std::int64_t satSub(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}
inline std::int64_t satMul(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        return ((a < 0) == (b < 0)) ? std::numeric_limits<std::int64_t>::max()
                                    : std::numeric_limits<std::int64_t>::min();
    return r;
}
std::int32_t clampToInt32(std::int64_t v);

namespace detail {
// A double that is already whole, cut into int64; beyond the range it saturates, NaN gives 0.
std::int64_t wholeToInt64(double whole);
std::int64_t roundHalfEvenSlow(double x);
std::int64_t floorToIntSlow(double x);
std::int64_t truncToIntSlow(double x);
} // namespace detail

// Conversions of a double to a whole number; NaN gives 0, values beyond int64 saturate. Below
// 2^52 plain integer casts give exactly what nearbyint, floor and trunc give.
// Nearest, ties to even (std::nearbyint in the default mode).
inline std::int64_t roundHalfEven(double x) {
    if (x > -0x1p52 && x < 0x1p52) {
        // Adding and taking away 2^52 rounds to nearest, ties to even, in the default mode.
        const double r = x >= 0 ? (x + 0x1p52) - 0x1p52 : (x - 0x1p52) + 0x1p52;
        return static_cast<std::int64_t>(r);
    }
    return detail::roundHalfEvenSlow(x);
}
// Int
inline std::int64_t floorToInt(double x) {
    if (x > -0x1p52 && x < 0x1p52) {
        const auto t = static_cast<std::int64_t>(x);
        return static_cast<double>(t) > x ? t - 1 : t;
    }
    return detail::floorToIntSlow(x);
}
// Fix
inline std::int64_t truncToInt(double x) {
    if (x > -0x1p52 && x < 0x1p52) return static_cast<std::int64_t>(x);
    return detail::truncToIntSlow(x);
}

// x rounded to `decimals` places (ties to even on the exact binary value), written in its
// shortest form without trailing zeros, with `separator` as decimal mark ("0,75", "12,5", "3").
std::string roundedDecimalText(double x, int decimals, char separator = ',');

// x rounded to `decimals` places (ties to even on the exact binary value), as a double.
double roundToDecimals(double x, int decimals);

// base^n correctly rounded to double (n >= 0); 1.1^1 is exactly the double nearest 1.1.
double powCorrect(double base, int n);

} // namespace pw
