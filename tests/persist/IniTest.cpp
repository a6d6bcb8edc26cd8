/*
 * Exercises the INI layer at the level of bytes: a test writes raw text into a fresh folder, reads
 * it through ReadINI or an IniDocument, and compares the result with literal values or with the
 * exact file a write leaves behind. In memory text is UTF-8, on disk it is Windows-1252 with CR LF
 * line ends, and names match regardless of case, with the first section and first key of a name
 * winning. A document can be loaded from a file, parsed from a string or built by set, and goes
 * back out through serialize or save. Much of the behaviour hangs on telling a missing file, which
 * a write may create, from an unreadable one, which a write must leave as it is.
 */
#include "persist/Ini.h"

#include "support/TempDir.h"
#include "util/AtomicFile.h"
#include "util/Budgets.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace pw {
namespace {

// Each test works in a fresh folder below the system's temporary folder.
class Ini : public ::testing::Test {
  protected:
    std::string file(const std::string& name) const { return dir_.file(name); }
    void writeBytes(const std::string& name, const std::string& bytes) const {
        // Binary mode keeps CR, LF and NUL as given. The stream is a temporary, so it is closed
        // and flushed at the end of this statement and the next read finds the complete file.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string readBytes(const std::string& name) const {
        // The marker text turns a file that is not there into an ordinary mismatch in EXPECT_EQ
        // instead of an access to an empty optional.
        return readWholeFile(file(name)).value_or("<none>");
    }

    test::TempDir dir_;
};

// Without a fourth argument the default is the empty string. The last check makes sure that
// reading does not create the file as a side effect.
TEST_F(Ini, MissingFileGivesTheDefault) {
    EXPECT_EQ(ReadINI("Einstellungen", "KlickPuffer", file("none.pwf"), "5"), "5");
    EXPECT_EQ(ReadINI("Einstellungen", "KlickPuffer", file("none.pwf")), "");
    EXPECT_FALSE(IniDocument::load(file("none.pwf")).exists());
    EXPECT_FALSE(std::filesystem::exists(file("none.pwf")));
}

TEST_F(Ini, ReadingValues) {
    // The input mixes lines before any section, comments, a line without an equals sign, repeated
    // keys and a section whose name returns in other case, so each row of the table below has one
    // line here that could mislead the parser.
    writeBytes("a.pwf", "; a comment=1\r\n"
                        "top=before any section\r\n"
                        "[Einstellungen]\r\n"
                        "Leer=\r\n"
                        "  Spaced  =  value with blanks  \r\n"
                        "Quoted=\"in quotes\"\r\n"
                        "Single=' x '\r\n"
                        "Half=\"open\r\n"
                        "Mixed=\"a'\r\n"
                        "Twice=\"\"b\"\"\r\n"
                        ";Commented=1\r\n"
                        "Dup=first\r\n"
                        "DUP=second\r\n"
                        "Eq=a=b\r\n"
                        "no equals sign\r\n"
                        "[Other]\r\n"
                        "Key=other\r\n"
                        "[einstellungen]\r\n"
                        "Later=ignored\r\n");
    const std::string f = file("a.pwf");
    struct Case {
        const char *section, *key, *value;
    };
    // Blanks around key and value go, then one matching pair of quotes. That is why ' x ' keeps
    // its inner blanks, ""b"" loses only the outer pair and gives "b", and a lone or mismatched
    // quote stays part of the value.
    const Case cases[] = {
        {"Einstellungen", "Leer", ""},
        {"Einstellungen", "Spaced", "value with blanks"},
        {"einstellungen", "SPACED", "value with blanks"},
        {"Einstellungen", "Quoted", "in quotes"},
        {"Einstellungen", "Single", " x "},
        {"Einstellungen", "Half", "\"open"},
        {"Einstellungen", "Mixed", "\"a'"},
        {"Einstellungen", "Twice", "\"b\""},
        {"Einstellungen", "Commented", "<default>"},
        {"Einstellungen", "Dup", "first"},
        {"Einstellungen", "Eq", "a=b"},
        {"Einstellungen", "Key", "<default>"},
        {"Einstellungen", "Later", "<default>"}, // only the first section of a name counts
        {"Other", "Key", "other"},
        {"Einstellungen", "top", "<default>"},
        {"Missing", "Key", "<default>"},
        {"", "top", "<default>"},
    };
    // The default differs from every real value, so an existing empty key (Leer gives an empty
    // string) cannot be confused with one that was not found.
    for (const Case& c : cases)
        EXPECT_EQ(ReadINI(c.section, c.key, f, "<default>"), c.value) << c.key;
}

// The lines a value is read from, counted as an editor counts them (CR LF, LF and a lone CR
// each end one), for the first section and key of a name.
TEST_F(Ini, PlacesAreTheLinesOfTheFileRead) {
    IniDocument doc = IniDocument::parse("; note\r\n\r\n[Eins]\nA=1\r\n\r\na=2\rB = 3\n"
                                         "[Zwei]\r\n[eins]\r\nC=4\r\n[Zwei]\r\nD=5");
    // Each row holds section, key, section line and key line. Zero stands for not found, so a
    // section can have a line while its key has none.
    const std::tuple<const char*, const char*, std::uint32_t, std::uint32_t> cases[] = {
        {"Eins", "A", 3, 4}, {"EINS", "a", 3, 4},
        {"Eins", "B", 3, 7}, {"Eins", "C", 3, 0}, // only in the second [eins], which is not read
        {"Zwei", "D", 8, 0},                      // likewise
        {"Drei", "A", 0, 0},
    };
    for (const auto& [section, key, sectionLine, keyLine] : cases) {
        const IniPlace place = doc.placeOf(section, key);
        EXPECT_EQ(place.sectionLine, sectionLine) << section << " " << key;
        EXPECT_EQ(place.keyLine, keyLine) << section << " " << key;
    }
    // Changing B drops only its own line number: A still reports 4, and the section Drei, which
    // exists in memory only, reports 0.
    doc.set("Eins", "B", "9"); // set since: no line of the file any more
    doc.set("Drei", "E", "1");
    EXPECT_EQ(doc.placeOf("Eins", "B").keyLine, 0u);
    EXPECT_EQ(doc.placeOf("Eins", "A").keyLine, 4u);
    EXPECT_EQ(doc.placeOf("Drei", "E").sectionLine, 0u);
}

// The replaced line takes the caller's spelling of the key, ItemCount for itemcount, while its
// position and the lines around it stay. A second ItemCount line must not appear, as the first one
// would win on reading.
TEST_F(Ini, WritingReplacesInPlaceIgnoringCase) {
    writeBytes("b.pwf", "[Bauliste]\r\nitemcount=3\r\nItem_001=GM\r\n");
    WriteINI("Bauliste", "ItemCount", "5", file("b.pwf"));
    EXPECT_EQ(readBytes("b.pwf"), "[Bauliste]\r\nItemCount=5\r\nItem_001=GM\r\n");
    EXPECT_EQ(ReadINI("BAULISTE", "itemCOUNT", file("b.pwf")), "5");
}

TEST_F(Ini, WritingANewFile) {
    WriteINI("Einstellungen", "KlickPuffer", "5", file("new.pwf"));
    EXPECT_EQ(readBytes("new.pwf"), "[Einstellungen]\r\nKlickPuffer=5\r\n");
}

// The three writes run on one file in turn. z lands behind the note and before the two blank
// lines, so the gap ahead of [B] survives, and v goes behind y=2 although [C] follows by then. The
// LF ends of the input come out as CR LF throughout.
TEST_F(Ini, NewKeysAndSections) {
    writeBytes("c.pwf", "[A]\nx=1\n; note\n\n\n[B]\ny=2\n");
    WriteINI("a", "z", "3", file("c.pwf")); // after the section's last non-blank line
    WriteINI("C", "w", "4", file("c.pwf")); // a missing section at the end
    WriteINI("B", "v", "5", file("c.pwf")); // the last section, at the end of the file
    EXPECT_EQ(readBytes("c.pwf"),
              "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\nv=5\r\n[C]\r\nw=4\r\n");
    // The same rules for a document that never had a file: a second set of k replaces the first,
    // and the section s finds the existing S instead of opening another.
    IniDocument doc;
    doc.set("S", "k", "1");
    doc.set("S", "k", "2");
    doc.set("s", "K2", "3");
    EXPECT_EQ(doc.serialize(), "[S]\r\nk=2\r\nK2=3\r\n");
    EXPECT_EQ(doc.get("S", "k2"), "3");
}

// The limit counts characters, not bytes. 300 umlauts are 600 bytes of UTF-8, of which 510 remain,
// so the cut never falls inside a two-byte character.
TEST_F(Ini, LongValuesAreCutTo255Characters) {
    const std::string f = file("long.pwf");
    WriteINI("S", "Long", std::string(300, 'x'), f);
    EXPECT_EQ(ReadINI("S", "Long", f), std::string(255, 'x'));
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "ä";
    WriteINI("S", "Umlaute", umlauts, f);
    EXPECT_EQ(ReadINI("S", "Umlaute", f), umlauts.substr(0, 510)); // 255 characters of two bytes
}

TEST_F(Ini, Windows1252OnDisk) {
    const std::string f = file("u.pwf");
    WriteINI("Größe", "Schlüssel", "Wert mit € und 日", f);
    // € becomes the single byte 80, and the last character, which Windows-1252 does not have,
    // becomes a question mark for good. The literal is split after \xDF because the e behind it
    // would be taken as a further hex digit.
    EXPECT_EQ(readBytes("u.pwf"), "[Gr\xF6\xDF"
                                  "e]\r\nSchl\xFC"
                                  "ssel=Wert mit \x80 und ?\r\n");
    EXPECT_EQ(ReadINI("GRÖSSE", "x", f, "-"), "-");
    // Case is ignored for umlauts too: Ö finds ö and Ü finds ü, not just the ASCII letters.
    EXPECT_EQ(ReadINI("GRÖßE", "SCHLÜSSEL", f), "Wert mit € und ?");
}

TEST_F(Ini, LineEndingsAndDamagedInput) {
    // The two strings with a NUL inside need their length spelled out (16 and 11 bytes), since
    // construction from a plain literal stops at the first NUL. A NUL ends the value, so nul is
    // read without cut, and in the section line it hides the closing bracket, so [S] is not found.
    const std::string raw[] = {
        "[S]\nk=lf\n",
        "[S]\rk=cr\r",
        "[S]\r\nk=no newline",
        "\n\n[S]\r\n\r\nk=blank lines\r\n\r\n",
        std::string("[S]\r\nk=nul\0cut\r\n", 16),
        std::string("[S\0]\r\nk=x\r\n", 11),
        "[S]\r\n\x01\xFF\x7F=\x90\x81garbage\r\nk=after garbage\r\n",
        "[S\r\nk=unclosed section\r\n",
        "[]\r\n=\r\n[S]]\r\nk=extra bracket\r\n",
    };
    // Matched with raw by index, so a new input needs its result at the same position. The loop
    // runs over the size of raw and would read past the end of a shorter list here.
    const char* expected[] = {"lf",           "cr",        "no newline",    "blank lines",
                              "nul",          "<default>", "after garbage", "<default>",
                              "extra bracket"};
    for (std::size_t i = 0; i < std::size(raw); ++i) {
        writeBytes("d.pwf", raw[i]);
        EXPECT_EQ(ReadINI("S", "k", file("d.pwf"), "<default>"), expected[i]) << i;
    }
}

TEST_F(Ini, HostileInputNeverBreaksTheDocument) {
    // The fixed seed gives the same garbage in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string garbage;
    for (int i = 0; i < 200000; ++i)
        garbage += static_cast<char>(random() % 256);
    // Sizes are 1 MiB for one value and one unclosed section name, and 262144 bytes for runs of a
    // single character. They go straight to parse, without a file.
    const std::string inputs[] = {
        garbage,
        "[S]\r\nk=" + std::string(1 << 20, 'v') + "\r\n",
        std::string(1 << 18, '['),
        std::string(1 << 18, '\r'),
        std::string(1 << 18, '\0'),
        "[" + std::string(1 << 20, 'S'),
    };
    for (const std::string& bytes : inputs) {
        IniDocument doc = IniDocument::parse(bytes);
        // Whatever came out of the parse, the document must still accept a key and find it again,
        // even if S was already there or the input was one endless line.
        doc.set("S", "k", "new");
        EXPECT_EQ(doc.get("S", "k"), "new");
        // What is written reads back the same, and writes the same again.
        const std::string once = doc.serialize();
        // Reading and writing may tidy the input once, but a second round must change nothing.
        // Otherwise a file would drift with each save.
        EXPECT_EQ(IniDocument::parse(once).serialize(), once);
        EXPECT_EQ(IniDocument::parse(once).get("s", "K"), "new");
    }
    // Input 1 holds a value of 1048576 characters. parse alone, without any write, already limits
    // what get returns to 255.
    EXPECT_EQ(IniDocument::parse(inputs[1]).get("S", "k"), std::string(255, 'v'));
}

TEST_F(Ini, WellFormedFilesAreKeptByteForByte) {
    std::string bytes = "; PlanWerk\r\n[Einstellungen]\r\nKlickPuffer = 5 \r\n\r\n[Bauliste]\r\n";
    // Gives 254 lines, one for each byte value except the two that end a line, so NUL, quotes,
    // blanks and bytes without a Windows-1252 character are among them. serialize must return the
    // original text of untouched lines, not the trimmed or cut value that get would give.
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != '\n') bytes += "K" + std::to_string(i) + "=" + static_cast<char>(i) + "\r\n";
    EXPECT_EQ(IniDocument::parse(bytes).serialize(), bytes);
}

TEST_F(Ini, WrittenTextCannotStartNewLines) {
    IniDocument doc;
    // Each CR and each LF turns into one blank, so CR LF leaves two and the lone LF one. Without
    // this the value would come back as a section T with a key b.
    doc.set("S", "k", "a\r\n[T]\nb=c");
    // The text stops at the NUL, as it does when a file is read: x is kept and y is dropped.
    doc.set("S", "nul", std::string("x\0y", 3));
    EXPECT_EQ(doc.serialize(), "[S]\r\nk=a  [T] b=c\r\nnul=x\r\n");
    EXPECT_EQ(doc.get("T", "b"), std::nullopt);
}

TEST_F(Ini, ManyKeysStayFast) {
    // Thousands of reads and writes in one document must not cost time per line each.
    IniDocument doc;
    // With a line-by-line search the 100000 writes alone would visit about five billion lines. No
    // time is measured here, so a slow lookup shows as a test that hardly ends.
    for (int i = 0; i < 100000; ++i)
        doc.set("Bauliste", "Item_" + std::to_string(i), std::to_string(i));
    const IniDocument copy = IniDocument::parse(doc.serialize());
    // ASSERT stops at the first wrong value, where EXPECT could print 100000 failures. The lookups
    // use other case than the writes, so the fast path has to ignore case as well.
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(copy.get("bauliste", "ITEM_" + std::to_string(i)), std::to_string(i));
}

// WriteINI returns nothing, so the disk is the only witness: no missing parent folder is created
// and a folder standing in the file's place stays a folder.
TEST_F(Ini, FailedWritesAreSilentAndHarmless) {
    WriteINI("S", "k", "v", file("missing/x.pwf"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "missing"));
    std::filesystem::create_directory(dir_.path() / "folder");
    WriteINI("S", "k", "v", file("folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "folder"));
    // A file too large to read is left alone instead of being replaced by one value.
    writeBytes("huge.pwf", std::string(budget::kIniFileBytes + 1, 'x'));
    WriteINI("S", "k", "v", file("huge.pwf"));
    EXPECT_EQ(std::filesystem::file_size(file("huge.pwf")), budget::kIniFileBytes + 1);
    EXPECT_EQ(ReadINI("S", "k", file("huge.pwf"), "-"), "-");
}

// save reports what WriteINI keeps to itself, so a caller that must know whether its data reached
// the disk uses the document.
TEST_F(Ini, SaveReportsFailure) {
    IniDocument doc;
    doc.set("S", "k", "v");
    EXPECT_TRUE(doc.save(file("ok.pwf")));
    EXPECT_TRUE(IniDocument::load(file("ok.pwf")).exists());
    EXPECT_FALSE(doc.save(file("missing/ok.pwf")));
}

// Files just within and just beyond each budget, made here: lines of every kind count, with
// either line end.
TEST_F(Ini, BudgetsOfSizeLinesKeysAndSections) {
    using namespace budget;
    auto repeat = [](const std::string& line, std::uint64_t n) {
        std::string out;
        out.reserve(line.size() * n);
        for (std::uint64_t i = 0; i < n; ++i)
            out += line;
        return out;
    };
    // n counts the lines, not the keys: the section line plus k1 to k(n-1). The table therefore
    // passes kIniKeys + 1 to get exactly kIniKeys keys, and kIniKeys + 2 for one too many.
    auto keys = [](std::uint64_t n, const char* end) {
        std::string out = std::string("[S]") + end;
        for (std::uint64_t i = 1; i < n; ++i)
            out += "k" + std::to_string(i) + "=1" + end;
        return out;
    };
    auto sections = [](std::uint64_t n) {
        std::string out;
        for (std::uint64_t i = 0; i < n; ++i)
            out += "[s" + std::to_string(i) + "]\r\nk=1\r\n";
        return out;
    };
    // In each row under sits exactly on a budget and over is one past it. For the bytes, the text
    // up to the semicolon is 5 + 5 + 1 = 11 long, so kIniFileBytes - 11 more fill the budget. For
    // the lines, the section and its key use two, which leaves kIniLines - 2 blank ones.
    const struct {
        const char* what;
        std::string under, over;
    } cases[] = {
        {"bytes", "[S]\r\nk=1\r\n;" + std::string(kIniFileBytes - 11, 'x'),
         "[S]\r\nk=1\r\n;" + std::string(kIniFileBytes - 10, 'x')},
        {"blank lines CR LF", "[S]\r\nk=1\r\n" + repeat("\r\n", kIniLines - 2),
         "[S]\r\nk=1\r\n" + repeat("\r\n", kIniLines - 1)},
        {"blank lines LF", "[S]\nk=1\n" + repeat("\n", kIniLines - 2),
         "[S]\nk=1\n" + repeat("\n", kIniLines - 1)},
        {"empty sections", "[S]\r\nk=1\r\n" + repeat("[]\r\n", kIniSections - 1),
         "[S]\r\nk=1\r\n" + repeat("[]\r\n", kIniSections)},
        {"distinct keys", keys(kIniKeys + 1, "\r\n"), keys(kIniKeys + 2, "\n")},
        {"sections with keys", sections(kIniSections), sections(kIniSections + 1)},
    };
    for (const auto& c : cases) {
        writeBytes("under.pwf", c.under);
        writeBytes("over.pwf", c.over);
        const IniDocument under = IniDocument::load(file("under.pwf"));
        EXPECT_TRUE(under.exists()) << c.what;
        // The first letter of the name picks what to look up: s means the sections are s0, s1 and
        // so on, d means the keys start at k1. A new row starting with one of these letters must
        // be built the same way.
        EXPECT_TRUE(under.get(c.what[0] == 's' ? "s0" : "S", c.what[0] == 'd' ? "k1" : "k")) << c.what;
        const IniDocument over = IniDocument::load(file("over.pwf"));
        EXPECT_FALSE(over.exists()) << c.what;
        // Too large is reported apart from missing: exists is false in both cases, and unreadable
        // is what keeps the write below from replacing the file.
        EXPECT_TRUE(over.unreadable()) << c.what;
        EXPECT_EQ(ReadINI("S", "k", file("over.pwf"), "-"), "-") << c.what;
        // Something it cannot read is not replaced by a file holding one value.
        WriteINI("S", "k", "2", file("over.pwf"));
        EXPECT_EQ(readBytes("over.pwf"), c.over) << c.what;
    }
}

TEST_F(Ini, WhatIsWrittenCanBeReadWhateverTheLineEndsOfWhatWasRead) {
    using namespace budget;
    // LF lines just within the budget: written back with CR LF they would be beyond it.
    std::string lf = "[S]\nfirst=1\nk=1\n;note\n[S]\nk=hidden\n\n";
    // A line is 80 bytes, and CR LF would add one byte to each. After the loop fewer than 80 bytes
    // are free, so the tens of thousands of added CRs cannot fit.
    const std::string filler = ";" + std::string(78, 'x') + "\n"; // 52 000 lines: the line budget holds
    while (lf.size() + filler.size() <= kIniFileBytes)
        lf += filler;
    ASSERT_LE(lf.size(), kIniFileBytes);
    writeBytes("lf.pwf", lf);
    // This first write already drops the filler, the note and the second [S]. The second write
    // then starts from a small file and only has to add its section.
    WriteINI("S", "k", "2", file("lf.pwf"));
    WriteINI("T", "new", "3", file("lf.pwf"));
    const std::string written = readBytes("lf.pwf");
    EXPECT_LE(written.size(), kIniFileBytes);
    // Only what a reader sees is kept: the first section and the first keys.
    EXPECT_TRUE(written == "[S]\r\nfirst=1\r\nk=2\r\n[T]\r\nnew=3\r\n") << written.substr(0, 80);

    // Within the budget, the file is kept line for line.
    writeBytes("small.pwf", "[S]\n;note\nk=1\n\n");
    WriteINI("S", "k", "2", file("small.pwf"));
    EXPECT_EQ(readBytes("small.pwf"), "[S]\r\n;note\r\nk=2\r\n\r\n");

    // A document that is over budget even without its other lines is not written at all.
    IniDocument doc;
    // The loop includes its upper bound and so sets kIniKeys + 1 keys, one more than allowed.
    // These are real keys that cannot be left out, so boundedBytes has nothing to give and save
    // creates no file.
    for (std::uint64_t i = 0; i <= kIniKeys; ++i)
        doc.set("S", "k" + std::to_string(i), "1");
    EXPECT_FALSE(doc.boundedBytes());
    EXPECT_FALSE(doc.save(file("toomany.pwf")));
    EXPECT_FALSE(std::filesystem::exists(file("toomany.pwf")));
}

TEST_F(Ini, FifoInAFilesPlaceReadsAsMissingAndIsReplaced) {
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a load
    // that simply opened the path would hang the test here.
    ASSERT_EQ(::mkfifo(file("config.cfg").c_str(), 0600), 0);
    const IniDocument doc = IniDocument::load(file("config.cfg")); // must not wait for a writer
    EXPECT_FALSE(doc.exists());
    // Not unreadable, unlike a file over budget. This is the difference that lets WriteINI put a
    // regular file in its place.
    EXPECT_FALSE(doc.unreadable());
    EXPECT_EQ(ReadINI("Settings", "Firststart", file("config.cfg"), "1"), "1");
    WriteINI("Settings", "Firststart", "0", file("config.cfg"));
    EXPECT_EQ(readBytes("config.cfg"), "[Settings]\r\nFirststart=0\r\n");
}

} // namespace
} // namespace pw
