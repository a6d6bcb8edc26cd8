// The build list: entries and counters, the production-factor column, events, undo and clear,
// and the entry limit.
#include "Palette.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Text is the position in the whole list, whereas the number in Desc counts entries of the same
// unit. The solar plant is therefore entry 3 but level 1.
TEST(BuildList, EntriesAreNumberedByPositionAndCounter) {
    Palette p;
    p.fill({"GM", "GM", "GS"});
    const auto& e = p.list().entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Text, "1");
    EXPECT_EQ(e[0].Desc, "MetallMine Stufe: 1");
    EXPECT_EQ(e[1].Text, "2");
    EXPECT_EQ(e[1].Desc, "MetallMine Stufe: 2");
    EXPECT_EQ(e[2].Text, "3");
    EXPECT_EQ(e[2].Desc, "Solarkraftwerk Stufe: 1");
    EXPECT_EQ(p.session().levelText(UnitId::MetallMine), "2");
    EXPECT_EQ(p.session().levelText(UnitId::SolarKraftWerk), "1");
    EXPECT_EQ(p.session().levelText(UnitId::KristallMine), "0");
    EXPECT_EQ(p.list().tags(), (std::vector<std::string>{"GM", "GM", "GS"}));
}

// Pairs a unit with the exact description of its first entry.
struct DescRow {
    UnitId unit;
    const char* firstEntry;
};

// The wording is not uniform and must match to the letter: buildings and research say "Stufe:",
// ships and defences "Nr.:" or "Nr:", and the small dome has no number at all.
constexpr DescRow kDescriptions[] = {
    {UnitId::MetallMine, "MetallMine Stufe: 1"},
    {UnitId::KristallMine, "KristallMine Stufe: 1"},
    {UnitId::DeuteriumMine, "DeuteriumMine Stufe: 1"},
    {UnitId::SolarKraftWerk, "Solarkraftwerk Stufe: 1"},
    {UnitId::RoboterFabrik, "Robofabrik Stufe: 1"},
    {UnitId::RaumschiffWerft, "Raumschiffwerft Stufe: 1"},
    {UnitId::Forschungslabor, "Forschungslabor Stufe: 1"},
    {UnitId::Energietechnik, "Energietechnik Stufe: 1"},
    {UnitId::Verbrennungstriebwerktechnik, "Verb.Triebwerk Stufe: 1"},
    {UnitId::Lasertechnik, "Lasertechnik Stufe: 1"},
    {UnitId::SpionageTechnik, "Spionagetechnik Stufe: 1"},
    {UnitId::Schildtechnik, "Schildtechnik Stufe: 1"},
    {UnitId::Solarsatellit, "Solarsatellit Nr.: 1"},
    {UnitId::LeichterJaeger, "Leichter Jäger Nr.: 1"},
    {UnitId::Spionagesonde, "Spionagesonde Nr: 1"},
    {UnitId::KleinerTransporter, "Kl. Transporter Nr: 1"},
    {UnitId::Raketenwerfer, "Raketenwerfer Nr.: 1"},
    {UnitId::LeichterLaser, "Leichter Laser Nr.: 1"},
    {UnitId::SchwererLaser, "Schwerer Laser Nr.: 1"},
    {UnitId::KleineSchildkuppel, "Kleine Schildkuppel"},
};

class FirstEntry : public ::testing::TestWithParam<DescRow> {};

// A new Palette starts with zero counters, so a single drop gives number 1. The entry's tag must
// equal the unit's code in the unit table.
TEST_P(FirstEntry, TagAndDescription) {
    Palette p;
    p.session().LV_Bauliste_DragDrop(GetParam().unit);
    EXPECT_EQ(p.last().Tag, unitKind(GetParam().unit).code);
    EXPECT_EQ(p.last().Desc, GetParam().firstEntry);
    EXPECT_EQ(p.session().levelText(GetParam().unit), "1");
}

INSTANTIATE_TEST_SUITE_P(AllUnits, FirstEntry, ::testing::ValuesIn(kDescriptions),
                         [](const auto& info) { return std::string(unitKind(info.param.unit).code); });

// The description carries no number, yet the counter still goes up to 2.
TEST(BuildList, SecondShieldDomeKeepsFixedText) {
    Palette p;
    p.fill({"WKSK", "WKSK"});
    EXPECT_EQ(p.last().Desc, "Kleine Schildkuppel");
    EXPECT_EQ(p.session().levelText(UnitId::KleineSchildkuppel), "2");
}

TEST(BuildList, ThirdSatelliteIsNumberThree) {
    Palette p;
    p.dropTimes(UnitId::Solarsatellit, 3);
    EXPECT_EQ(p.last().Desc, "Solarsatellit Nr.: 3");
}

// ---- production-factor column ----

struct FactorRow {
    // Used as the test's name, so it has to be unique and made of letters, digits or underscores.
    const char* name;
    // Unit codes are dropped in order. "X:10:0:10" adds an event with the steps for metal, crystal
    // and deuterium, where 10 is full production and 0 is off.
    std::vector<std::string> items;
    const char* factor; // of the last entry
};

// Energy: solar plant 22, 48, 79, 117, 161 (levels 1-5); metal or crystal mine 11, 24, 39, 58, 80;
// deuterium mine 22, 48, 79, 117, 161; a satellite at 11 degrees Int(22.75) = 22.
const FactorRow kFactors[] = {
    {"MineWithoutEnergy", {"GM"}, "0,00"},
    {"DeuteriumMineWithoutEnergy", {"GD"}, "0,00"},
    {"PlantOnly", {"GS"}, "1,00"},
    {"RatioCappedAtOne", {"GS", "GM"}, "1,00"},
    {"RatioRounded", {"GS", "GM", "GM"}, "0,92"},     // 22 / 24
    {"ThreeMines", {"GS", "GM", "GM", "GM"}, "0,56"}, // 22 / 39
    // 161 / 200: the double 0.805 lies just above the half.
    {"JustAboveHalf", {"GS", "GS", "GS", "GS", "GS", "GD", "GD", "GD", "GD", "GD", "GM", "GM", "GM"}, "0,81"},
    {"SatelliteCounts", {"GM", "GM", "GM", "WS"}, "0,56"},
    {"MetalOffLeavesMetalOut", {"GS", "X:0:10:10", "GM", "GM", "GM"}, "1,00"},
    // Metal level 5 at half factor: Fix(1.61051 x 5 x 5) = 40.
    {"HalfFactor", {"GM", "GM", "GM", "GM", "GM", "GS", "X:5:10:10"}, "0,55"},
    {"EventOnEmptyList", {"X:10:10:10"}, "1,00"},
    // Each step switches off its own mine: 22 / 24 with the level-2 metal mine left.
    {"CrystalOffLeavesCrystalOut", {"GS", "GK", "GK", "GK", "GM", "GM", "X:10:0:10"}, "0,92"},
    {"DeuteriumOffLeavesDeuteriumOut", {"GS", "GD", "GD", "GM", "GM", "X:10:10:0"}, "0,92"},
};

// Runs one plan per row on a new Palette and looks at the entry added last.
class FactorColumn : public ::testing::TestWithParam<FactorRow> {};

// The factor is energy supply divided by demand, capped at 1 and written with two decimals and a
// comma. For GS, GM, GM that is 22 / 24 = 0.9167, so "0,92". In HalfFactor the event lowers the
// demand to 40, giving 22 / 40 = "0,55". Without demand, as on a list holding just an event, the
// result is "1,00" and no division by zero.
TEST_P(FactorColumn, LastEntryTextAndColour) {
    const FactorRow& r = GetParam();
    Palette p;
    p.fill(r.items);
    EXPECT_EQ(p.last().Factor, r.factor);
    // The colour follows the printed text: red for anything other than "1,00".
    EXPECT_EQ(p.last().factorRed, std::string(r.factor) != "1,00");
    // Computing the factor afresh from the current units must agree with the text stored in the
    // last entry.
    EXPECT_EQ(p.list().GetProdfaktorString(p.session().units()), r.factor);
}

INSTANTIATE_TEST_SUITE_P(Plans, FactorColumn, ::testing::ValuesIn(kFactors),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry keeps the factor of the moment it was added. The mine had no energy then and stays at a
// red "0,00", although the plant added after it covers the demand.
TEST(BuildList, EarlierFactorTextsAndColoursStay) {
    Palette p;
    p.fill({"GM", "GS"});
    const auto& e = p.list().entries();
    EXPECT_EQ(e[0].Factor, "0,00");
    EXPECT_TRUE(e[0].factorRed);
    EXPECT_EQ(e[1].Factor, "1,00");
    EXPECT_FALSE(e[1].factorRed);
}

// Three metal mines need 39. At 40 degrees the satellite gives 30 and not the 22 of the table
// above, so the factor rises from "0,56" to 30 / 39 = 0.769, rounded to "0,77".
TEST(BuildList, SatellitePreviewFollowsTemperature) {
    Palette p;
    p.session().setTempMax("40"); // 30 per satellite
    p.fill({"GM", "GM", "GM", "WS"});
    EXPECT_EQ(p.last().Factor, "0,77"); // 30 / 39
}

// ---- production-factor events ----

TEST(Events, AddEventUsesTheScrollBars) {
    // A step is a tenth, so 10, 5 and 0 read as 100%, 50% and 0%. The event takes position 2 in
    // the list but raises no unit counter.
    Palette p;
    p.fill({"GM"});
    p.addEvent(10, 5, 0);
    EXPECT_EQ(p.last().Tag, "GX:10:5:0");
    EXPECT_EQ(p.last().Desc, "M:100% K:50% D:0%");
    EXPECT_EQ(p.last().Text, "2");
    EXPECT_EQ(p.list().eventFactors(), (std::array<std::string, 3>{"10", "5", "0"}));
    EXPECT_EQ(p.session().levelText(UnitId::MetallMine), "1");
    EXPECT_EQ(p.list().counter(UnitId::MetallMine), 1);
}

// The scroll bars are merely input for the next event. The factors in force stay those of the last
// event in the list until another one is added.
TEST(Events, MovingAScrollBarChangesOnlyItsLabel) {
    Palette p;
    p.fill({"GM", "GM", "GS", "X:10:10:10"});
    p.session().setFactorStep(0, 0);
    p.session().setFactorStep(1, 7);
    EXPECT_EQ(p.session().special().labels[0], "Metallmine: 0%");
    EXPECT_EQ(p.session().special().labels[1], "Kristallmine: 70%");
    EXPECT_EQ(p.session().special().labels[2], "Deutmine: 100%");
    EXPECT_EQ(p.list().eventFactors(), (std::array<std::string, 3>{"10", "10", "10"}));
    EXPECT_EQ(p.list().size(), 4u);
    p.fill({"GM"});
    // With metal at step 0 there would be no metal demand and the text would be "1,00". The result
    // shows that the moved bar had no influence.
    EXPECT_EQ(p.last().Factor, "0,56"); // 22 / 39: the metal mines still count
}

// ---- undo and clear ----

TEST(Undo, EmptyListStaysEmpty) {
    Palette p;
    p.session().Cmd_Undo_Click();
    EXPECT_TRUE(p.list().empty());
    EXPECT_EQ(p.list().eventFactors(), (std::array<std::string, 3>{"10", "10", "10"}));
    // Undo on an empty list must not push a counter below zero or change the factors.
    for (const UnitKind& s : unitTable())
        EXPECT_EQ(p.list().counter(s.id), 0);
}

// Undo removes the last entry and lowers its unit's counter by one. The first click takes the
// solar plant, the second the level 2 mine.
TEST(Undo, TakesBackUnitsAndTheirCounters) {
    Palette p;
    p.fill({"GM", "GM", "GS"});
    p.session().Cmd_Undo_Click();
    p.session().Cmd_Undo_Click();
    ASSERT_EQ(p.list().size(), 1u);
    EXPECT_EQ(p.last().Desc, "MetallMine Stufe: 1");
    EXPECT_EQ(p.session().levelText(UnitId::MetallMine), "1");
    EXPECT_EQ(p.session().levelText(UnitId::SolarKraftWerk), "0");
}

// Removing an event brings back the factors of the nearest event before it, not the start values.
// After X:3:3:3 is gone, X:10:5:10 applies again; once that is undone as well, no event is left
// and the factors return to 10, 10, 10.
TEST(Undo, EventRestoresTheEarlierEventsFactors) {
    Palette p;
    p.fill({"X:10:5:10", "GM", "X:3:3:3"});
    p.session().Cmd_Undo_Click();
    EXPECT_EQ(p.list().eventFactors(), (std::array<std::string, 3>{"10", "5", "10"}));
    p.session().Cmd_Undo_Click(); // the metal mine
    EXPECT_EQ(p.list().eventFactors(), (std::array<std::string, 3>{"10", "5", "10"}));
    p.session().Cmd_Undo_Click();
    EXPECT_EQ(p.list().eventFactors(), (std::array<std::string, 3>{"10", "10", "10"}));
    EXPECT_TRUE(p.list().empty());
    // The scroll bars stay where the user left them.
    EXPECT_EQ(p.session().special().steps, (std::array<int, 3>{3, 3, 3}));
}

// Removing units behind an event must not touch what the event set, even when it becomes the last
// entry.
TEST(Undo, UnitsAfterAnEventLeaveItsFactors) {
    Palette p;
    p.fill({"X:4:6:8", "GM", "GK"});
    p.session().Cmd_Undo_Click();
    p.session().Cmd_Undo_Click();
    EXPECT_EQ(p.list().eventFactors(), (std::array<std::string, 3>{"4", "6", "8"}));
}

// The counter drops to 2 and the next mine makes it 3 again, so level and position are both
// reused.
TEST(Undo, NumbersHaveNoGapsOrRepeats) {
    Palette p;
    p.fill({"GM", "GM", "GM"});
    p.session().Cmd_Undo_Click();
    p.fill({"GM"});
    EXPECT_EQ(p.last().Desc, "MetallMine Stufe: 3");
    EXPECT_EQ(p.last().Text, "3");
}

TEST(Clear, AfterARunResetsListAndResults) {
    Palette p;
    p.fill({"GM", "GS", "X:5:5:5"});
    // The run fills the result labels, so that clearing has something to reset.
    ASSERT_TRUE(p.session().Simulate(false));
    // Moves one bar after the event. The bars now read 5, 5, 2, which differs both from the
    // event's factors and from the start values, so a reset of the bars would show below.
    p.session().setFactorStep(2, 2);
    // Taken as a copy, because the labels change with the clear. The reference r below reads the
    // new values.
    const ResultLabels before = p.session().results();
    p.session().Cmd_Clear_Click();
    EXPECT_TRUE(p.list().empty());
    for (const UnitKind& s : unitTable())
        EXPECT_EQ(p.session().levelText(s.id), "0");
    EXPECT_EQ(p.list().eventFactors(), (std::array<std::string, 3>{"10", "10", "10"}));
    const ResultLabels& r = p.session().results();
    EXPECT_EQ(r.Timegone, "Dauer: dd:hh:mm:ss");
    EXPECT_EQ(r.Met, "500");
    EXPECT_EQ(r.Kris, "500");
    EXPECT_EQ(r.Deut, "0");
    EXPECT_EQ(r.ENergie, "0 / 0");
    // The results follow the empty list; the scroll bars are left alone.
    EXPECT_NE(before.Punkte, "0");
    EXPECT_TRUE(p.session().schedule().lines.empty());
    EXPECT_EQ(r.Punkte, "0");
    EXPECT_EQ(r.Timegone2, "Dauer: dd:hh:mm:ss");
    EXPECT_EQ(p.session().special().steps, (std::array<int, 3>{5, 5, 2}));
    // The counters restart as well: without that, this mine would be level 2.
    p.fill({"GM"});
    EXPECT_EQ(p.last().Desc, "MetallMine Stufe: 1");
    EXPECT_EQ(p.last().Text, "1");
}

// ---- limit ----

TEST(Limit, TenThousandthEntryIsRefused) {
    // The limit is 9999 entries, so the last one allowed carries the number 9999.
    Palette p;
    p.dropTimes(UnitId::Solarsatellit, 9999);
    ASSERT_EQ(p.list().size(), 9999u);
    EXPECT_EQ(p.last().Text, "9999");
    EXPECT_EQ(p.last().Desc, "Solarsatellit Nr.: 9999");
    EXPECT_TRUE(p.messages().empty());
    // A refused drop returns false and leaves list and counters as they were. Events count towards
    // the limit too, so the next call is refused in the same way.
    EXPECT_FALSE(p.session().LV_Bauliste_DragDrop(UnitId::MetallMine));
    p.session().Cmd_AddProdaenderungsevent_Click();
    EXPECT_EQ(p.list().size(), 9999u);
    EXPECT_EQ(p.list().counter(UnitId::MetallMine), 0);
    EXPECT_EQ(p.list().counter(UnitId::Solarsatellit), 9999);
    const auto messages = p.messageCalls();
    // Each of the two refusals shows one message. The count is asserted first, since the loop
    // would pass without checking anything if the list were empty.
    ASSERT_EQ(messages.size(), 2u);
    for (const RecordedCall& m : messages) {
        EXPECT_EQ(m.text, "Die Bauliste ist voll...");
        EXPECT_EQ(m.title, "Schwerer Ausnahmefehler 1337 !");
        EXPECT_EQ(m.icon, MsgIcon::Critical);
    }
    // One undo frees one place, and the unit refused before is now accepted under the freed
    // number.
    p.session().Cmd_Undo_Click();
    EXPECT_TRUE(p.session().LV_Bauliste_DragDrop(UnitId::MetallMine));
    EXPECT_EQ(p.last().Text, "9999");
}

} // namespace
} // namespace pw::test
