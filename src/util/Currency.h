#pragma once
// Fixed-point amount with four decimals (value x 10000). Stocks, hourly rates and the
// production factor are held in it; every operation saturates instead of wrapping.
#include <cmath>
#include <compare>
#include <cstdint>
#include <string>

#include "util/Numeric.h"

namespace pw {

struct Currency {
    std::int64_t raw = 0; // value x 10000

    static Currency fromRaw(std::int64_t r) { return Currency{r}; }
    // A whole number; saturates at the range's bounds.
    static Currency fromWhole(std::int64_t whole) { return Currency{satMul(whole, 10000)}; }
    // Rounds the double's exact binary value to the nearest 0.0001, ties to even; saturates; NaN gives 0.
    static Currency fromDouble(double value) {
        // value * 10000 in double is off by at most half an ulp; when that product is clearly away
        // from a tie, rounding it gives the same result as rounding the exact binary value. NaN
        // and values beyond the range fail the test and take the careful path.
        const double scaled = value * 10000.0;
        if (scaled > -0x1p50 && scaled < 0x1p50) {
            const double down = static_cast<double>(floorToInt(scaled));
            const double distanceFromTie = std::fabs((scaled - down) - 0.5);
            const double maxError = std::fabs(scaled) * 0x1p-51 + 0x1p-60;
            if (distanceFromTie > maxError) return Currency{roundHalfEven(scaled)};
        }
        return fromDoubleNearTie(value);
    }

    // The value rounded once to the nearest double. Up to 2^53 the raw value is exact as a
    // double and the one division rounds; beyond that converting it first would round twice.
    double toDouble() const {
        if (raw >= -kExactRaw && raw <= kExactRaw) return static_cast<double>(raw) / 10000.0;
        return toDoubleWide();
    }
    // Whole part, cut toward zero.
    std::int64_t truncated() const { return raw / 10000; }

    friend Currency operator+(Currency a, Currency b) { return Currency{satAdd(a.raw, b.raw)}; }
    friend Currency operator-(Currency a, Currency b) { return Currency{satSub(a.raw, b.raw)}; }
    Currency& operator+=(Currency b) { return *this = *this + b; }
    Currency& operator-=(Currency b) { return *this = *this - b; }
    // Product with a whole number (exact unless it leaves the range, then saturated).
    Currency timesWhole(std::int64_t n) const { return Currency{satMul(raw, n)}; }

    friend auto operator<=>(Currency, Currency) = default;

  private:
    static constexpr std::int64_t kExactRaw = std::int64_t{1} << 53;
    static Currency fromDoubleNearTie(double value);
    double toDoubleWide() const;
};

// Decimal text with up to four decimals, trailing zeros dropped, decimal comma ("-12,5", "500").
std::string currencyText(Currency c);

} // namespace pw
