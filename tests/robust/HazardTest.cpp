// Plans at and beyond every bound a file can push: counts, line lengths, NUL bytes, garbage,
// click buffers, thousands of levels, lab levels past 32, the calendar's first and last years,
// sleep periods far ahead and odd event steps. None may crash, hang or overflow; a damaged
// file is refused before anything changes. Built with -DPLANWERK_SANITIZE=ON these also prove
// that no arithmetic leaves its type.
#include "sim/Run.h"
#include "support/SessionFixture.h"
#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace pw {
namespace {

using test::kNotLoaded;
using test::planBytes;

class Hazard : public ::testing::Test, public test::SessionFixture {};

TEST_F(Hazard, ItemCountBeyondTheListIsRefusedAtOnce) {
    for (const char* count :
         {"2147483647", "10000", "-1", "9223372036854775808", "99999999999999999999999"}) {
        test::SessionFixture r;
        EXPECT_FALSE(r.load(planBytes({"GM"}, count))) << count;
        EXPECT_EQ(r.messages(), std::vector<std::string>{kNotLoaded}) << count;
        EXPECT_TRUE(r.session().buildList().empty()) << count;
    }
}

TEST_F(Hazard, ItemCount9999WithMissingItemsStopsAtTheFirstGap) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(load(planBytes({"GM", "GS", "GK"}, "9999")));
    const auto took = std::chrono::steady_clock::now() - started;
    // The missing fourth entry reads as an empty text, which is no unit code.
    EXPECT_EQ(session().buildList().size(), 3u);
    EXPECT_EQ(messages(), std::vector<std::string>{kNotLoaded});
    EXPECT_TRUE(session().schedule().lines.empty());
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(Hazard, SleepCount9999WithMissingRowsIsRefused) {
    std::string bytes = planBytes({"GM"});
    bytes.replace(bytes.rfind("ItemCount=0"), 11, "ItemCount=9999");
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(messages(), std::vector<std::string>{kNotLoaded});
    EXPECT_TRUE(session().buildList().empty());
}

TEST_F(Hazard, OneMegabyteValueIsCutAndRefusedAsTemperature) {
    test::PlanSettings s;
    s.tempMax = std::string(1 << 20, '1');
    EXPECT_FALSE(load(planBytes({"GM"}, "1", {}, s)));
    // Read back cut to 255 characters: a number, but no temperature.
    EXPECT_EQ(session().settings().txt_TempMax.size(), 255u);
    EXPECT_EQ(messages(), std::vector<std::string>{"Keine gültige Temperatur eingegeben..."});
}

TEST_F(Hazard, OneMegabyteLineWithoutMeaningIsIgnored) {
    std::string bytes = planBytes({"GM", "GS"});
    bytes.insert(bytes.find("[Bauliste]") + 12, std::string(1 << 20, 'x') + "\r\n");
    EXPECT_TRUE(load(bytes));
    EXPECT_EQ(session().buildList().size(), 2u);
    // And a megabyte in one entry's value: cut to 255 characters, no unit code.
    test::SessionFixture r;
    EXPECT_FALSE(r.load(planBytes({"GM", std::string(1 << 20, 'G')})));
    EXPECT_EQ(r.session().buildList().size(), 1u);
}

TEST_F(Hazard, NulBytesEndAValue) {
    std::string bytes = planBytes({"GM", "GS"});
    bytes.insert(bytes.find("Item_001=GM") + 11, std::string("\0Rest", 5));
    EXPECT_TRUE(load(bytes));
    ASSERT_EQ(session().buildList().size(), 2u);
    EXPECT_EQ(session().buildList().entries()[0].Tag, "GM");

    // A NUL inside a section name: no such section, so the counts are missing.
    std::string broken = planBytes({"GM"});
    broken.replace(broken.find("[Bauliste]"), 10, std::string("[Baul\0iste]", 11));
    test::SessionFixture r;
    EXPECT_FALSE(r.load(broken));
    EXPECT_EQ(r.messages(), std::vector<std::string>{kNotLoaded});
}

TEST_F(Hazard, BinaryGarbageIsRefused) {
    std::mt19937 random(20070305);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(static_cast<std::size_t>(1000 + round * 3000), '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        test::SessionFixture r;
        EXPECT_FALSE(r.load(bytes));
        EXPECT_EQ(r.messages(), std::vector<std::string>{kNotLoaded});
    }
    // Garbage behind a valid plan is only more lines without meaning.
    std::string bytes = planBytes({"GM"});
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>(random());
    test::SessionFixture r;
    r.load(bytes);
    EXPECT_GE(r.session().buildList().size(), 1u);
}

TEST_F(Hazard, ClickBufferOutsideItsRangeIsRefused) {
    for (const char* klick : {"601", "-1", "2147483648", "99999999999999999999999", "", "5,5", "0x10"}) {
        test::PlanSettings s;
        s.klick = klick;
        test::SessionFixture r;
        EXPECT_FALSE(r.load(planBytes({"GM"}, "1", {}, s))) << klick;
        EXPECT_EQ(r.messages(), std::vector<std::string>{kNotLoaded}) << klick;
    }
    test::PlanSettings s;
    s.klick = "600";
    EXPECT_TRUE(load(planBytes({"GM"}, "1", {}, s)));
    EXPECT_EQ(session().settings().klickPuffer, 600);
}

TEST_F(Hazard, NineThousandMetalMinesSaturate) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(load(planBytes(std::vector<std::string>(9999, "GM"))));
    const auto took = std::chrono::steady_clock::now() - started;
    const Session& s = session();
    EXPECT_EQ(s.buildList().size(), 9999u);
    EXPECT_EQ(s.levelText(UnitId::MetallMine), "9999");
    EXPECT_EQ(s.buildList().entries().back().Desc, "MetallMine Stufe: 9999");
    ASSERT_EQ(s.schedule().lines.size(), 9999u);
    EXPECT_EQ(s.schedule().lines.front().text, "Metallmine: 1");
    // The run's clock stops at the largest 32-bit second; nothing wraps into the past.
    EXPECT_EQ(s.results().Timegone, "Dauer: 24855 Tage 03:14:07");
    for (std::size_t i = 1; i < s.schedule().lines.size(); ++i)
        ASSERT_LE(s.schedule().lines[i - 1].moment, s.schedule().lines[i].moment) << i;
    EXPECT_EQ(s.runUnits()[UnitId::MetallMine].Stufe, 9999);
    // Costs beyond any stock saturate at the 64-bit bound instead of wrapping negative.
    EXPECT_EQ(s.units()[UnitId::MetallMine].KostenMetall(9998), INT64_MAX);
    EXPECT_GE(s.runState().VerbauteRessourcen, 0);
    EXPECT_LT(took, std::chrono::seconds(20)); // well under one second in a release build
}

TEST_F(Hazard, NineThousandOfEveryKindRun) {
    const char* codes[] = {"GM", "GK",   "GD", "GS",  "GR",  "GW",  "GF", "FE",  "FV",  "FL",
                           "FS", "FSCH", "WS", "WLJ", "WSS", "WKT", "WR", "WLL", "WSL", "WKSK"};
    for (const char* code : codes) {
        test::SessionFixture r;
        EXPECT_TRUE(r.load(planBytes(std::vector<std::string>(9999, code)))) << code;
        EXPECT_EQ(r.session().schedule().lines.size(), 9999u) << code;
    }
}

TEST_F(Hazard, LabBeyondLevel32) {
    std::vector<std::string> items = {"GM", "GS", "GD", "GS"};
    for (int i = 0; i < 40; ++i)
        items.push_back("GF");
    for (const char* research : {"FE", "FV", "FL", "FS", "FSCH", "FE"})
        items.push_back(research);
    EXPECT_TRUE(load(planBytes(items)));
    const Session& s = session();
    EXPECT_EQ(s.runUnits()[UnitId::Forschungslabor].Stufe, 40);
    EXPECT_EQ(s.runState().ForschungslaborStufe, 40);
    EXPECT_EQ(s.schedule().lines.size(), items.size());
    // 40 001 as the divisor: research at lab level 40 takes a 40 001st of its resource time.
    const Unit& fe = s.runUnits()[UnitId::Energietechnik];
    const double resources = static_cast<double>(fe.KostenMetall(-1) + fe.KostenKristall(-1));
    EXPECT_DOUBLE_EQ(fe.GetUpgradeTime(), resources / 40001.0 * 3600.0);
}

TEST_F(Hazard, LabAt255AndBeyond) {
    std::vector<std::string> items = {"GM", "GS", "GD", "GS"};
    for (int i = 0; i < 300; ++i)
        items.push_back("GF");
    items.push_back("FE");
    EXPECT_TRUE(load(planBytes(items)));
    // The shared level is one byte; the lab's own counter goes on.
    EXPECT_EQ(session().runUnits()[UnitId::Forschungslabor].Stufe, 300);
    EXPECT_EQ(session().runState().ForschungslaborStufe, 255);
}

TEST_F(Hazard, FirstAndLastYearsOfTheCalendar) {
    test::PlanSettings first;
    first.tag = "1";
    first.monat = "1";
    first.jahr = "0100";
    first.stunden = "0";
    first.minuten = "0";
    EXPECT_TRUE(load(planBytes({"GM", "GS", "GM"}, "3", {}, first)));
    EXPECT_EQ(session().schedule().lines.front().tag.substr(0, 20), "Freitag 01.01.0100 0");

    test::PlanSettings last;
    last.tag = "31";
    last.monat = "12";
    last.jahr = "9999";
    last.stunden = "23";
    last.minuten = "59";
    test::SessionFixture r;
    EXPECT_TRUE(r.load(planBytes({"GM", "GS", "GM", "GR", "GW", "WR"}, "6", {}, last)));
    // The schedule runs on past the calendar's last day without breaking.
    const auto& lines = r.session().schedule().lines;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].tag.substr(0, 27), "Freitag 31.12.9999 23:59:05");
    EXPECT_EQ(lines[1].tag.substr(0, 28), "Samstag 01.01.10000 00:01:04");

    for (const char* year : {"0099", "10000", "0", "-2007"}) {
        test::PlanSettings bad = last;
        bad.jahr = year;
        test::SessionFixture b;
        EXPECT_FALSE(b.load(planBytes({"GM"}, "1", {}, bad))) << year;
        EXPECT_EQ(b.messages(), std::vector<std::string>{"Kein gültiges Datum eingegeben..."}) << year;
    }
}

TEST_F(Hazard, SleepPeriodUntilTheLastDay) {
    EXPECT_TRUE(load(planBytes({"GM", "GM", "GS"}, "3", {{"05.03.2007 12:31", "31.12.9999 23:59"}})));
    const Session& s = session();
    ASSERT_EQ(s.schedule().lines.size(), 3u);
    // The wait to the period's end is beyond the run's clock: it stops at the 32-bit bound.
    EXPECT_EQ(s.results().Timegone, "Dauer: 24855 Tage 03:14:07");

    test::SessionFixture r;
    EXPECT_TRUE(r.load(planBytes({"GM", "GM"}, "2", {{"01.01.0100", "31.12.9999 23:59"}})));
    EXPECT_EQ(r.session().schedule().lines.size(), 2u);
}

TEST_F(Hazard, SleepRowsThatAreNoDatesAreRefused) {
    for (const char* row : {"", "31.02.2007", "05.03.2007 25:00", "05.03.2007 12:30:61", "5.3.07 12:30x"}) {
        test::SessionFixture r;
        EXPECT_FALSE(r.load(planBytes({"GM"}, "1", {{row, "05.03.2007 13:00"}}))) << row;
        EXPECT_EQ(r.messages(), std::vector<std::string>{kNotLoaded}) << row;
    }
}

TEST_F(Hazard, EventStepsOutsideTheirRangeAreRefused) {
    for (const char* tag : {"GX:11:0:0", "GX:-1:0:0", "GX:1:2", "GX::1:1", "GX: 1:1:1", "GX:001:1:1",
                            "GX:1,5:1:1", "GX", "GX:", "GX:99:99:99", "GX:2147483648:0:0"}) {
        test::SessionFixture r;
        EXPECT_FALSE(r.load(planBytes({"GM", tag}))) << tag;
        EXPECT_EQ(r.messages(), std::vector<std::string>{kNotLoaded}) << tag;
        EXPECT_TRUE(r.session().buildList().empty()) << tag;
    }
    for (const char* tag : {"GX:10:10:10", "GX:0:0:0", "GX:01:1:1", "GX:1:2:3:4", "GXtra:1:2:3"}) {
        test::SessionFixture r;
        EXPECT_TRUE(r.load(planBytes({"GM", tag, "GM", "GS"}))) << tag;
        EXPECT_EQ(r.session().schedule().lines.size(), 4u) << tag;
    }
}

TEST_F(Hazard, OnlyEventsAndAThousandOfThem) {
    std::vector<std::string> items(5000, "GX:0:0:0");
    items.push_back("GM");
    EXPECT_TRUE(load(planBytes(items)));
    EXPECT_EQ(session().schedule().lines.size(), items.size());
}

TEST_F(Hazard, TemperaturesAtAndBeyondTheirBounds) {
    for (const char* t : {"32767", "-32768", "32767,4", "1e5", "99999999999999999999", "-0", ",5"}) {
        test::PlanSettings s;
        s.tempMax = t;
        test::SessionFixture r;
        r.load(planBytes({"GD", "GS", "GD", "WS"}, "4", {}, s));
        EXPECT_EQ(r.session().buildList().size(), 4u) << t;
    }
}

} // namespace
} // namespace pw
