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

// ---- the waiting time for a short resource ----

// The seconds until a short resource is paid for, the double form: the stock and the rate as
// doubles, the rate divided by 3600 first, the deficit by that, 1 added, the fraction cut off.
inline std::int64_t waitByDouble(std::int64_t cost, Currency stock, Currency rate) {
    const double perSecond = rate.toDouble() / 3600.0;
    const double q = (static_cast<double>(cost) - stock.toDouble()) / perSecond;
    return truncToInt(q + 1.0);
}

// The whole units short, as the reason shows them, the double form: Int(cost - stock + 1).
inline std::int64_t missingByDouble(std::int64_t cost, Currency stock) {
    return floorToInt(static_cast<double>(cost) - stock.toDouble() + 1.0);
}

// Bounds in ten-thousandths within which the waiting time is taken in whole numbers: the cost's
// fixed point C in [0, B] (checked once per level, with the level's costs), the deficit
// N = C - S of the stock S in (0, B] and the rate R in (0, B], B = 10^14. Then |S| <= B too.
//
// Proof. Exactly, the wait is the whole part of q* + 1 with q* = 3600 N / R, that is k + 1 for
// k = 3600 N div R, and the remainder m = 3600 N mod R places q* at k + m/R. With u = 2^-53, the
// double form converts C exactly (below 2^53), S/10000 and R/10000 with one rounding each
// (below 2^53 both are exact doubles before the division), and rounds the subtraction, the
// division by 3600, the division of the deficit and the addition of 1 once each. Its q is
// (q* - e*3600 S/R)(1 + g) with |e| <= u (the stock's rounding) and |g| <= 4.0001 u (the four
// relative errors of subtraction, two divisions and the rate's conversion), and adding 1 costs
// u (q + 1) more, so its q + 1 lies within u (6 q* + 3700 |S|/R + 2) of q* + 1. Times R that is
// u (21600 N + 3700 |S| + 2 R) < 281 within the bounds. So when kWaitSlack = 300 < m < R - 300,
// the double form's q + 1 lies strictly between k + 1 and k + 2 and it cuts to k + 1 as well.
// For a whole hourly rate (R = 10000 r, every mine's) m = 400 (9 N mod 25 r) is a multiple of
// 400, so the only inputs in bound that take the double form are the whole quotients, m = 0:
// there its roundings can land just below k + 1.
//
// The reason's Int(D + 1), D = N/10000: the double form lies within u (|S| + 2 N + 10^4) / 10^4
// < 0.04/10^4 of D + 1, and D + 1 is either whole (then N and S are whole ten-thousands, and
// every step is exact) or at least 1/10^4 away from a whole number, so it floors to
// N div 10000 + 1 everywhere in bound.
constexpr std::int64_t kExactWaitBound = 100000000000000; // 10^14
constexpr std::int64_t kWaitSlack = 300;

// Checked once per level: the cost's fixed point in [0, kExactWaitBound].
constexpr bool waitCostInBound(Currency cost) {
    return cost.raw >= 0 && cost.raw <= kExactWaitBound;
}

// The deficit N in (0, kExactWaitBound], or 0 when the stock is not short or too far below.
// Needs waitCostInBound(cost).
inline std::int64_t deficitInBound(Currency cost, Currency stock) {
    // cost - bound does not overflow, and below it the difference would leave the bound.
    if (stock.raw < cost.raw - kExactWaitBound || stock.raw >= cost.raw) return 0;
    return cost.raw - stock.raw;
}

// The whole-number waiting time for the deficit n = deficitInBound(..) > 0, or false where the
// double form has to decide it (rate outside the bound, quotient near a whole number).
inline bool waitIsExact(std::int64_t n, Currency rate, std::int64_t& wait) {
    const std::int64_t r = rate.raw;
    if (r <= 0 || r > kExactWaitBound) return false;
    const std::int64_t x = 3600 * n; // at most 3.6 * 10^17
    const std::int64_t k = x / r, m = x - k * r;
    if (m <= kWaitSlack || r - m <= kWaitSlack) return false;
    wait = k + 1;
    return true;
}

// The waiting time of a short resource: `cost` whole, `costC` the same as fixed point,
// `costInBound` = waitCostInBound(costC).
inline std::int64_t waitFor(std::int64_t cost, Currency costC, bool costInBound, Currency stock,
                            Currency rate) {
    std::int64_t wait = 0;
    if (costInBound) {
        const std::int64_t n = deficitInBound(costC, stock);
        if (n > 0 && waitIsExact(n, rate, wait)) return wait;
    }
    return waitByDouble(cost, stock, rate);
}

// The whole units short of a short resource, as the reason shows them.
inline std::int64_t missingFor(std::int64_t cost, Currency costC, bool costInBound, Currency stock) {
    if (costInBound) {
        if (const std::int64_t n = deficitInBound(costC, stock); n > 0) return n / 10000 + 1;
    }
    return missingByDouble(cost, stock);
}

} // namespace pw
