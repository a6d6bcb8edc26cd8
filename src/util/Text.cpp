/*
 * Reads numbers typed by a user and converts text between Windows-1252 and UTF-8, without
 * consulting the locale. The number readers trim blanks first, accept an optional sign and answer
 * nullopt for anything they cannot take whole. The conversions do not fail: what has no
 * counterpart, or is no valid UTF-8, becomes a question mark. Both directions share one table for
 * the bytes 0x80 to 0x9F, and everything that reads UTF-8 goes through one strict decoder, so
 * conversion and length count agree on where a character ends.
 */
#include "util/Text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace pw {

namespace {

// Only space and tab: a line break is not trimmed and makes a number invalid.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Code points of the bytes 0x80..0x9F; the five bytes Windows-1252 leaves undefined keep
// their C1 code point so that a file read and written again is unchanged.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, so cp must stay below 0x10000; the highest value in kHighTable is
// 0x2122. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One UTF-8 sequence at text[pos]: its code point and length, or length 0 when the bytes
// there are no valid sequence (stray continuation, overlong form, surrogate, beyond U+10FFFF).
struct Decoded {
    char32_t cp = 0;
    std::size_t length = 0;
};

// Needs pos < text.size(). The lead byte gives the length and the top bits, each further byte adds
// six: E2 82 AC runs through 0x2, 0x82 and 0x20AC.
Decoded decodeUtf8(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {};
    }
    // Must come before the loop, which would otherwise read past the end of a cut-off sequence.
    if (text.size() - pos < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 has a valid shape but yields 0, below
    // the minimum 0x800, and ED A0 80 yields the surrogate 0xD800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length};
}

// Below 0x80 and from 0xA0 to 0xFF byte and code point are equal; the rest is searched in the
// table, where 0x20AC at index 0 gives byte 0x80.
char toCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string trimBlanks(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Comma and point both serve as decimal mark, but only one may occur: "1.234,5" is refused, as are
// exponents. " -,5 " is trimmed, rewritten as "-0.5" and then converted.
std::optional<double> parseUserNumber(std::string_view text) {
    const std::string body = trimBlanks(text);
    std::size_t pos = 0;
    const bool negative = !body.empty() && body[0] == '-';
    // A plus is skipped and not copied, because from_chars does not accept one.
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) pos = 1;
    // Rewritten with "." so that from_chars (locale-independent) reads it.
    std::string plain = negative ? "-" : "";
    bool separatorSeen = false, digitSeen = false, nonZeroWhole = false;
    for (; pos < body.size(); ++pos) {
        const char c = body[pos];
        if (isDigit(c)) {
            digitSeen = true;
            if (!separatorSeen && c != '0') nonZeroWhole = true;
            plain += c;
        } else if ((c == ',' || c == '.') && !separatorSeen) {
            separatorSeen = true;
            if (!digitSeen) plain += '0'; // ",5" reads as 0.5
            plain += '.';
        } else {
            return std::nullopt;
        }
    }
    // Catches empty text, a lone sign and a lone separator.
    if (!digitSeen) return std::nullopt;
    if (plain.back() == '.') plain.pop_back();
    double value = 0.0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large for a double is no usable number; too small is zero.
        if (nonZeroWhole) return std::nullopt;
        return negative ? -0.0 : 0.0;
    }
    if (res.ec != std::errc{} || res.ptr != plain.data() + plain.size()) return std::nullopt;
    return value;
}

// Digits with an optional sign only; a value beyond 64 bits gives nullopt and is not held at the
// bound. "-12" runs through 0, -1 and -12.
std::optional<std::int64_t> parseWholeKey(std::string_view text) {
    const std::string body = trimBlanks(text);
    std::size_t pos = 0;
    const bool negative = !body.empty() && body[0] == '-';
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) pos = 1;
    // Empty text or a sign alone would otherwise pass as 0.
    if (pos == body.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; pos < body.size(); ++pos) {
        if (!isDigit(body[pos])) return std::nullopt;
        const int digit = body[pos] - '0';
        // Accumulated toward the sign so that the most negative value is reachable.
        if (__builtin_mul_overflow(value, 10, &value)) return std::nullopt;
        if (negative ? __builtin_sub_overflow(value, digit, &value)
                     : __builtin_add_overflow(value, digit, &value))
            return std::nullopt;
    }
    return value;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        // char may be signed; without the cast the bytes from 0x80 up could compare as negative
        // and miss the table.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F)
            appendUtf8(out, kHighTable[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

// The result is never longer than the input, as each step reads at least one byte and writes one.
std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Decoded d = decodeUtf8(utf8, pos);
        if (d.length == 0) {
            // Only one byte is given up, so reading resumes at the next possible start: a cut-off
            // E2 82 gives two question marks.
            out += '?';
            ++pos;
        } else {
            out += toCp1252(d.cp);
            pos += d.length;
        }
    }
    return out;
}

// Counts code points, with each invalid byte as one, which equals the number of bytes utf8ToCp1252
// returns for the same text.
std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        const Decoded d = decodeUtf8(text, pos);
        pos += d.length == 0 ? 1 : d.length;
    }
    return count;
}

} // namespace pw
