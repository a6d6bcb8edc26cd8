#pragma once
// The economy's hot arithmetic in exact whole numbers, where it is proven to give what the
// double form gives; outside those bounds the double form itself is used.
#include "util/Currency.h"
#include "util/Numeric.h"
#include <cstdint>

namespace pw {

// What a mine at the hourly rate `rate` adds in `seconds`, the double form: the product as
// fixed point, divided by 3600 in double, stored as fixed point (nearest, ties to even).
inline Currency productionByDouble(Currency rate, std::int64_t seconds) {
    const Currency m = rate.timesWhole(seconds);
    if (m.raw == 0) return Currency{}; // nothing made: the increment is exactly 0
    return Currency::fromDouble(m.toDouble() / 3600.0);
}

// Up to this |rate x seconds| the whole-number form is exact. Proof: the increment is r*s/3600,
// that is 25*r*s/9 in ten-thousandths, which lies at least 1/18 away from every half (50*r*s is
// even, an odd number of eighteenths is not), so it is never a tie. The double form converts
// r*s exactly (|r*s| < 2^53) and rounds one division, off by at most |25*r*s/9| * 2^-53 < 0.031
// ten-thousandths for |r*s| <= 10^14: less than 1/18, so it rounds to the same whole number.
constexpr std::int64_t kExactProductionBound = 100000000000000; // 10^14

// Whole-number form taken: the rate is whole (every mine's is) and |rate x seconds| is in bound.
inline bool productionIsExact(Currency rate, std::int64_t seconds, std::int64_t& rateTimesSeconds) {
    const std::int64_t r = rate.raw / 10000;
    return r * 10000 == rate.raw && !__builtin_mul_overflow(r, seconds, &rateTimesSeconds) &&
           rateTimesSeconds <= kExactProductionBound && rateTimesSeconds >= -kExactProductionBound;
}

inline Currency production(Currency rate, std::int64_t seconds) {
    std::int64_t rs = 0;
    if (!productionIsExact(rate, seconds, rs)) return productionByDouble(rate, seconds);
    // round(25*r*s/9): no ties, so (n + 4) / 9 for n >= 0 and its mirror below 0.
    const std::int64_t n = 25 * rs;
    return Currency::fromRaw(n >= 0 ? (n + 4) / 9 : -((4 - n) / 9));
}

} // namespace pw
