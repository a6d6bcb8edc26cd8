/*
 * Pins down the text and folder helpers: durations written by a pattern, numbers padded on either
 * side of the decimal comma, fields cut out of separated text, and the listing of subfolders. The
 * text tests run through tables in which a row holds the arguments and the exact result, and a
 * failing row is reported without stopping the rest. Odd results in the tables are part of the
 * expected behaviour, so a change to a helper must keep them. The folder test builds its own
 * temporary folder step by step, and its first checks rely on that folder still being empty.
 */
#include "util/Nuetzliches.h"

#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace pw {
namespace {

// A value is split into days, hours, minutes and seconds, and the pattern picks which of them are
// shown: 93784 s = 1 × 86400 + 2 × 3600 + 3 × 60 + 4. A doubled letter pads to two digits, a
// single one does not.
TEST(Nuetzliches, FormatDauer) {
    struct Case {
        std::int32_t value;
        const char *unit, *pattern, *largest, *text;
    };
    // The fourth argument names the largest unit, which takes up everything above it: 180000 s is
    // 50 hours with "h", though it would be 2 days and 2 hours with "d". For -1 s with "m",
    // rounding down gives -1 minute and 59 seconds. An unknown unit of the value gives an empty
    // text.
    const Case cases[] = {
        {93784, "s", "dd(0)hh:mm:ss", "d", "01 Tage 02:03:04"},
        {93784, "s", "d(0)h(1)m(2)s(3)", "d", "1 Tage 2h 3m 4s "},
        {3600, "s", "hh:mm:ss", "h", "01:00:00"},
        {180000, "s", "hh:mm:ss", "h", "50:00:00"},
        {75, "s", "mm:ss", "d", "01:15"},
        {75, "x", "mm:ss", "d", ""},
        {7380, "s", "h (&) m", "h", "2 und 3"},
        {90, "s", "mm:ss", "m", "01:30"},
        {90, "s", "ss", "s", "90"},
        {90, "s", "mm:ss", "?", "01:30"}, // an unknown largest unit counts as days
        {2, "h", "hh:mm", "d", "02:00"},
        {3, "d", "dd hh", "d", "03 00"},
        {90, "m", "h:mm", "h", "1:30"},
        {0, "s", "(d)", "d", "(0)"},       // an inserted number is never read as a unit mark
        {-1, "s", "mm:ss", "m", "-01:59"}, // Int rounds toward minus infinity
        {-1, "s", "mm:ss", "d", "59:59"},  // the days (-1) take the sign
        {std::numeric_limits<std::int32_t>::max(), "d", "d", "d", "24855"}, // held at 32 bits
        {std::numeric_limits<std::int32_t>::min(), "d", "d", "d", "-24856"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDauer(c.value, c.unit, c.pattern, c.largest), c.text) << c.value << " " << c.pattern;
}

TEST(Nuetzliches, PadZerosAndDecimals) {
    struct Case {
        const char* text;
        std::int32_t n;
        const char* zeros;
        const char* decimals;
    };
    // PadZeros counts the digits before the comma and PadDecimals those behind it, so "3,5" with 3
    // becomes "003,5" and "3,500". Neither shortens a number, and text that is no number stays as
    // it is.
    const Case cases[] = {
        {"42", 5, "00042", "42,00000"},
        {"3,5", 3, "003,5", "3,500"},
        {"abc", 5, "abc", "abc"},
        {"1", 2, "01", "1,00"},
        {"0,5", 2, "00,5", "0,50"},
        {"0,125", 2, "00,125", "0,125"},
        {"12345", 3, "12345", "12345,000"},
        {"7", 0, "7", "7"},
        {"7", -3, "7", "7"},
        {"", 3, "", ""},
    };
    for (const Case& c : cases) {
        // Each helper gets a fresh copy because it changes its argument; the result must be both
        // returned and left in the variable.
        std::string z = c.text;
        EXPECT_EQ(PadZeros(z, c.n), c.zeros) << c.text;
        EXPECT_EQ(z, c.zeros) << c.text;
        std::string d = c.text;
        EXPECT_EQ(PadDecimals(d, c.n), c.decimals) << c.text;
        EXPECT_EQ(d, c.decimals) << c.text;
    }
}

TEST(Nuetzliches, Fields) {
    struct Case {
        const char* text;
        std::int32_t n;
        const char* separator;
        const char* field;
    };
    // Fields count from 1, and a number below that or past the last field gives an empty text. In
    // the "ab" row the search is for the whole separator but only its first character is skipped,
    // so field 2 of "1ab2ab3" starts at the "b".
    const Case cases[] = {
        {"5:7:9", 2, ":", "7"},     {":a:b", 1, ":", "a"},  {"5:7", 3, ":", ""},
        {"5;7", 2, ";", "7"},       {"5:7:9", 3, ":", "9"}, {"5:7:9", 0, ":", ""},
        {"5:7:9", -1, ":", ""},     {"5:7", 1, "", "5"},    {"GX:3:4:5", 4, ":", "5"},
        {"", 1, ":", ""},           {"a::b", 3, ":", "b"},  {"5:7", 2000000000, ":", ""},
        {"1ab2ab3", 2, "ab", "b2"}, // behind the separator's first character
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(GetField(text, c.n, c.separator), c.field) << c.text << " " << c.n;
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(GetField("5:7:9", 2), "7");
    // Without a separator in the text, the part before is empty and the part after is the whole
    // text.
    EXPECT_EQ(TextBefore("abc", ":"), "");
    EXPECT_EQ(TextAfter("abc", ":"), "abc");
    EXPECT_EQ(TextBefore("ab:cd:e", ":"), "ab");
    EXPECT_EQ(TextAfter("ab:cd:e", ":"), "cd:e");
    EXPECT_EQ(TextAfter("xaby", "ab"), "by");
    EXPECT_EQ(TextBefore("Größe:ä", ":"), "Größe");
    // What is skipped is one character, not one byte: "ö" takes two bytes in UTF-8, and skipping a
    // single byte would leave a broken one in front of "b".
    EXPECT_EQ(TextAfter("aöb", "ö"), "b");
}

TEST(Nuetzliches, SubfoldersAndFiles) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    // An empty folder and a missing one give the same list with a single entry, so callers can't
    // tell them apart and never get a list of size 0. This has to run before the folders below are
    // created.
    EXPECT_EQ(ListSubfolders(dir.file("")), std::vector<std::string>{""});
    EXPECT_EQ(ListSubfolders(dir.file("missing")), std::vector<std::string>{""});
    fs::create_directory(dir.path() / "standard");
    fs::create_directory(dir.path() / "Dunkel");
    fs::create_directory(dir.path() / ".hidden");
    fs::create_directory_symlink(dir.path() / "standard", dir.path() / "link");
    std::ofstream(dir.file("file.txt")) << "x";

    std::vector<std::string> names = ListSubfolders(dir.path().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // The hidden folder, the link to a folder and the plain file must not be listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Dunkel", "standard"}));
    EXPECT_EQ(ListSubfolders(dir.path().string() + "/").size(), 2u);

    EXPECT_TRUE(FileExists(dir.file("file.txt")));
    EXPECT_FALSE(FileExists(dir.file("standard")));
    EXPECT_FALSE(FileExists(dir.file("nothing.txt")));
    EXPECT_FALSE(FileExists(""));
}

} // namespace
} // namespace pw
