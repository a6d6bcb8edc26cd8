#pragma once
// Decimal digits written straight into a buffer, two at a time from a table.
#include <cstring>

namespace pw {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 0..99 as two digits.
inline void writeTwoDigits(char* at, unsigned v) {
    std::memcpy(at, kDigitPairs + 2 * v, 2);
}

} // namespace pw
