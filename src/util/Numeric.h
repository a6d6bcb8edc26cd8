#pragma once
// Saturating integer arithmetic and the rounding rules the economy depends on.
#include <cstdint>
#include <string>

namespace pw {

std::int64_t satAdd(std::int64_t a, std::int64_t b);
std::int64_t satSub(std::int64_t a, std::int64_t b);
std::int64_t satMul(std::int64_t a, std::int64_t b);
std::int32_t clampToInt32(std::int64_t v);

// Conversions of a double to a whole number; NaN gives 0, values beyond int64 saturate.
std::int64_t roundHalfEven(double x); // nearest, ties to even (std::nearbyint in the default mode)
std::int64_t floorToInt(double x);    // Int
std::int64_t truncToInt(double x);    // Fix

// x rounded to `decimals` places (ties to even on the exact binary value), written in its
// shortest form without trailing zeros, with `separator` as decimal mark ("0,75", "12,5", "3").
std::string roundedDecimalText(double x, int decimals, char separator = ',');

// x rounded to `decimals` places (ties to even on the exact binary value), as a double.
double roundToDecimals(double x, int decimals);

// base^n correctly rounded to double (n >= 0); 1.1^1 is exactly the double nearest 1.1.
double powCorrect(double base, int n);

} // namespace pw
