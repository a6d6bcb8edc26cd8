#include "util/Numeric.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace pw {

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// Exact decimal text of x with `decimals` places: to_chars rounds the exact binary value,
// ties to even, and does not depend on the C locale (the desktop sets a German one).
std::string fixedText(double x, int decimals) {
    std::vector<char> buf(400 + static_cast<std::size_t>(decimals));
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    return std::string(buf.data(), res.ptr);
}

int clampDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > 40 ? 40 : decimals);
}

#if defined(__SIZEOF_FLOAT128__)
using Wide = __float128;
#else
using Wide = long double; // quad precision where the platform's long double is quad
#endif

} // namespace

namespace detail {

std::int64_t wholeToInt64(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 0x1p63) return kMax64;
    if (whole < -0x1p63) return kMin64;
    return static_cast<std::int64_t>(whole);
}

std::int64_t roundHalfEvenSlow(double x) {
    return wholeToInt64(std::nearbyint(x));
}
std::int64_t floorToIntSlow(double x) {
    return wholeToInt64(std::floor(x));
}
std::int64_t truncToIntSlow(double x) {
    return wholeToInt64(std::trunc(x));
}

} // namespace detail

std::int32_t clampToInt32(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string roundedDecimalText(double x, int decimals, char separator) {
    // No economy value is ever infinite or NaN; show such a value as 0 rather than "inf".
    if (!std::isfinite(x)) return "0";
    std::string text = fixedText(x, clampDecimals(decimals));
    const auto point = text.find('.');
    if (point != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        else
            text[point] = separator;
    }
    if (text == "-0") text = "0"; // a negative value that rounds to zero
    return text;
}

double roundToDecimals(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    const std::string text = fixedText(x, clampDecimals(decimals));
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

double powCorrect(double base, int n) {
    // Binary powering in quad precision: the relative error stays near n * 2^-113, far
    // below half a double ulp, so the final conversion gives the correctly rounded power.
    Wide result = 1;
    Wide factor = base;
    const long long exponent = n;
    unsigned long long e = static_cast<unsigned long long>(exponent < 0 ? -exponent : exponent);
    while (e != 0) {
        if (e & 1u) result *= factor;
        e >>= 1;
        if (e != 0) factor *= factor;
    }
    if (n < 0) result = 1 / result;
    return static_cast<double>(result);
}

} // namespace pw
