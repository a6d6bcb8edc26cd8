#include "util/Currency.h"

#include "util/Numeric.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pw {

namespace {

constexpr std::int64_t kScale = 10000;
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

} // namespace

Currency Currency::fromDoubleNearTie(double value) {
    if (std::isnan(value)) return Currency{0};
    // The range ends near 9.22e14; anything at 1e15 or beyond saturates without formatting.
    if (value >= 1e15) return Currency{kMax64};
    if (value <= -1e15) return Currency{kMin64};
    // Near a tie: the exact binary value rounded to four places (ties to even), read back digit
    // by digit.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    const char* p = buf;
    const bool negative = (*p == '-');
    if (negative) ++p;
    std::int64_t raw = 0;
    for (; p != res.ptr; ++p) {
        if (*p == '.') continue;
        const std::int64_t digit = *p - '0';
        raw = negative ? satSub(satMul(raw, 10), digit) : satAdd(satMul(raw, 10), digit);
    }
    return Currency{raw};
}

double Currency::toDoubleWide() const {
    // |raw| / 10000 lies in [2^39, 2^50): scaled by 2^k it is a 53-bit whole number, which is
    // rounded (ties to even) from the exact quotient and its remainder.
    const bool negative = raw < 0;
    const std::uint64_t a = negative ? 0u - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const int bits = 64 - __builtin_clzll(a / kScale); // bits of the whole part
    const int k = 53 - bits;
    unsigned __int128 n = (static_cast<unsigned __int128>(a) << k) / kScale;
    const unsigned __int128 rem = (static_cast<unsigned __int128>(a) << k) - n * kScale;
    if (2 * rem > static_cast<unsigned __int128>(kScale) || (2 * rem == kScale && (n & 1))) ++n;
    const double m = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(n)), -k);
    return negative ? -m : m;
}

std::string currencyText(Currency c) {
    // Unsigned magnitude: the most negative raw value has no positive counterpart.
    const bool negative = c.raw < 0;
    const std::uint64_t magnitude =
        negative ? 0u - static_cast<std::uint64_t>(c.raw) : static_cast<std::uint64_t>(c.raw);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / kScale);
    std::uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += ',' + digits;
    }
    return text;
}

} // namespace pw
