/*
 * Covers the reading of numbers typed by a user, the reading of whole-number keys, the conversion
 * between code page 1252 and UTF-8, and the measuring and trimming of text. The parsers return an
 * empty optional for whatever they can't read in full, so no row expects a partly read number. The
 * conversions replace what they can't represent instead of failing.
 */
#include "util/Text.h"

#include <gtest/gtest.h>
#include <limits>

namespace pw {
namespace {

TEST(Text, UserNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Comma and point both serve as the decimal mark, but only one may appear, so "1.000,5" with
    // its grouping is refused. Blanks are accepted around the number, not within it, and the mark
    // needs a digit on at least one side.
    const Case cases[] = {
        {"12", 12.0},
        {"0,5", 0.5},
        {"-3", -3.0},
        {"1.5", 1.5},
        {",5", 0.5},
        {"5,", 5.0},
        {"+7", 7.0},
        {" \t01 ", 1.0},
        {"-,25", -0.25},
        {"1,5", 1.5},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1e3", std::nullopt},
        {"1.000,5", std::nullopt},
        {"-", std::nullopt},
        {",", std::nullopt},
        {"- 5", std::nullopt},
        {"5-", std::nullopt},
        {"0x10", std::nullopt},
        {"1 000", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseUserNumber(c.text), c.value) << c.text;
    EXPECT_TRUE(IsNumeric("0,5"));
    EXPECT_FALSE(IsNumeric("x"));
    // Beyond the range of a double is no number; far below it is zero.
    EXPECT_FALSE(parseUserNumber("1" + std::string(400, '0')).has_value());
    EXPECT_EQ(parseUserNumber("0," + std::string(400, '0') + "1"), 0.0);
}

TEST(Text, WholeKeys) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Both ends of the 64-bit range are read exactly, and one step beyond gives no value rather
    // than the nearest bound. A decimal mark is refused even in "1.0".
    const Case cases[] = {
        {"5", 5},
        {" -12 ", -12},
        {"+3", 3},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1,5", std::nullopt},
        {"1.0", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseWholeKey(c.text), c.value) << c.text;
}

TEST(Text, CodePageRoundTrip) {
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; "\xDFe" would be one escape.
    EXPECT_EQ(cp1252ToUtf8("Gr\xF6\xDF"
                           "e \x80 \x84x\x93 \x9F"),
              "Größe € „x“ Ÿ");
    EXPECT_EQ(utf8ToCp1252("Größe € „x“ Ÿ"), "Gr\xF6\xDF"
                                             "e \x80 \x84x\x93 \x9F");
    EXPECT_EQ(utf8ToCp1252("ÄÖÜäöü"), "\xC4\xD6\xDC\xE4\xF6\xFC");
    // Characters without a place in the code page, and broken UTF-8, become '?'.
    EXPECT_EQ(utf8ToCp1252("日本 \xC3 \xFF \xED\xA0\x80"), "?? ? ? ???");
    // A lax decoder would read these two bytes as "/"; here each broken byte becomes its own '?'.
    EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "??"); // an overlong form
    // Every byte survives the way there and back, the undefined ones and NUL included.
    std::string all;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(utf8Length(cp1252ToUtf8(all)), 256u);
}

TEST(Text, LengthAndTrim) {
    EXPECT_EQ(utf8Length("Größe"), 5u);
    EXPECT_EQ(utf8Length("€"), 1u);
    EXPECT_EQ(utf8Length("a\xFF\xC3"), 3u); // invalid bytes count one each
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(trimBlanks(" \t a b\t "), "a b");
    EXPECT_EQ(trimBlanks("   "), "");
    // Only spaces and tabs are trimmed; line breaks stay.
    EXPECT_EQ(trimBlanks("\nx\n"), "\nx\n");
}

} // namespace
} // namespace pw
