// What an icon shows when the pointer passes over it: costs and energy change, or what is missing.
#include "Palette.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

using L = std::vector<std::string>;

// Puts n copies of code in front of more, so nested calls give runs in the order written:
// times("GW", 3, times("FV", 2)) yields GW, GW, GW, FV, FV. One drop is one level, so n reads as
// the level the plan reaches.
L times(const char* code, int n, L more = {}) {
    // n must not be negative: the cast would turn -1 into a huge count and the vector constructor
    // would throw.
    L out(static_cast<std::size_t>(n), code);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// Tooltips are compared whole, so the blank at either end and the exact wording count. This text
// is expected for the robotics factory and the research lab, whichever of the two requirements is
// missing.
const char* const kNoDeutOrPlant =
    " Noch keine Deuteriummine oder kein Solarkraftwerk in der Bauliste, bauen wäre unmöglich! ";
// Carries no level, so it fits energy technology and the combustion drive; the laser, espionage
// and shielding rows expect the lab with its level in brackets and spell out their own text.
const char* const kNoLab = " Noch keine Forschungslabor in der Bauliste, bauen wäre unmöglich! ";
const char* const kNoYard = " Noch keine Raumschiffwerft in der Bauliste, bauen wäre unmöglich! ";
// Lists all three requirements even if a single one is short. The failing probe rows lower one
// level at a time, such as shipyard 2 of 3 with the other two met.
const char* const kSpy = " Es werden noch benötigt: Spionagetichnik(Stufe:2), Raumschiffwerft(Stufe:3), "
                         "Verbrennungstriebwerk(Stufe:3) ";
// Used like the probe text: the failing rows have energy technology at 2 of 3, the shipyard at 3
// of 4 or laser technology at 5 of 6. The blank after the colon stands at Lasertechnik alone and
// is part of the match.
const char* const kHeavy =
    " Benötigt werden Raumschiffwerft(Stufe:4), Lasertechnik(Stufe: 6), Energietechnik(Stufe:3) ";
const char* const kDomeThere = " Bereits eine kleine Schildkuppel in der Bauliste vorhanden! ";

// One case: items are dropped into a fresh session, then the hint of unit is asked for without
// dropping it. The hint thus describes the next copy: with one GM planned, the metal mine row
// expects the price of the second level.
struct HintRow {
    // Becomes the last part of the test name, so it must be unique in the table and made of
    // letters, digits or underscores; GoogleTest rejects anything else.
    const char* name;
    // Codes in drop order, a repeated code being a further level. Items need not meet their own
    // requirements: DriveLab plans FE without a lab, and that FE still counts.
    L items;
    const char* unit;
    const char* tooltip;
    bool allowed;
};

// The costs pin down growth and rounding. Metal mine, deuterium mine and solar plant rise by half
// per level with fractions cut: the fifth deuterium mine costs 225 * 1.5^4 = 1139.06, shown as
// 1139, and 75 * 1.5^4 = 379.69, shown as 379. The robotics factory doubles, 400 to 800. Units
// with requirements A and B have rows for both short, A short, B short and both met. Short means
// below the level, not absent: YardBoth has robotics 1 of 2.
const HintRow kHints[] = {
    // No requirements; the energy part is the change to the next level at full factor.
    {"MetalMineEmpty",
     {},
     "GM",
     " Metallmine  |  Kosten:  Met: 60  Kris: 15  Deut: 0  |  Energie: -11",
     true},
    {"MetalMineSecond",
     {"GM"},
     "GM",
     " Metallmine  |  Kosten:  Met: 90  Kris: 22  Deut: 0  |  Energie: -13",
     true},
    {"MetalMineIgnoresEvents",
     {"X:0:0:0"},
     "GM",
     " Metallmine  |  Kosten:  Met: 60  Kris: 15  Deut: 0  |  Energie: -11",
     true},
    {"CrystalMineEmpty",
     {},
     "GK",
     " Kristallmine  |  Kosten:  Met: 48  Kris: 24  Deut: 0  |  Energie: -11",
     true},
    {"DeutMineEmpty",
     {},
     "GD",
     " Deuteriummine  |  Kosten:  Met: 225  Kris: 75  Deut: 0  |  Energie: -22",
     true},
    {"DeutMineFifth", times("GD", 4), "GD",
     " Deuteriummine  |  Kosten:  Met: 1139  Kris: 379  Deut: 0  |  Energie: -44", true},
    {"PlantEmpty",
     {},
     "GS",
     " Solarkraftwerk  |  Kosten:  Met: 75  Kris: 30  Deut: 0  |  Energie: +22",
     true},
    {"PlantThird", times("GS", 2), "GS",
     " Solarkraftwerk  |  Kosten:  Met: 168  Kris: 67  Deut: 0  |  Energie: +31", true},
    // Robotics factory and research lab: one message for any missing requirement.
    {"RoboEmpty", {}, "GR", kNoDeutOrPlant, false},
    {"RoboDeutMineOnly", {"GD"}, "GR", kNoDeutOrPlant, false},
    {"RoboPlantOnly", {"GS"}, "GR", kNoDeutOrPlant, false},
    {"RoboAllowed", {"GD", "GS"}, "GR", " Roboterfabrik  |  Kosten:  Met: 400  Kris: 120  Deut: 200", true},
    {"RoboSecond",
     {"GD", "GS", "GR"},
     "GR",
     " Roboterfabrik  |  Kosten:  Met: 800  Kris: 240  Deut: 400",
     true},
    {"LabEmpty", {}, "GF", kNoDeutOrPlant, false},
    {"LabPlantOnly", {"GS"}, "GF", kNoDeutOrPlant, false},
    {"LabAllowed", {"GD", "GS"}, "GF", " Forschungslabor  |  Kosten:  Met: 200  Kris: 400  Deut: 200", true},
    // Shipyard: A robotics 2, B deuterium mine.
    {"YardBoth",
     {"GR"},
     "GW",
     " Weder eine Roboterfabrik (Stufe:2) noch eine Deuteriummine in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"YardRobo",
     {"GD", "GS", "GR"},
     "GW",
     " Noch keine Roboterfabrik (Stufe:2) in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"YardDeutMine",
     {"GR", "GR"},
     "GW",
     " Noch keine Deuteriummine in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"YardAllowed",
     {"GD", "GR", "GR"},
     "GW",
     " Raumschiffwerft  |  Kosten:  Met: 400  Kris: 200  Deut: 100",
     true},
    {"EnergyTechNoLab", {"GD", "GS"}, "FE", kNoLab, false},
    {"EnergyTechAllowed", {"GF"}, "FE", " Energietechnik  |  Kosten:  Met: 0  Kris: 800  Deut: 400", true},
    // Combustion drive: A lab, B energy technology 1.
    {"DriveBoth",
     {},
     "FV",
     " Weder ein Forschungslabor noch Energietechnik(Stufe:1) in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"DriveLab", {"FE"}, "FV", kNoLab, false},
    {"DriveEnergyTech",
     {"GF"},
     "FV",
     " Noch keine Energietechnik(Stufe:1) in der Bauliste, forschen wäre unmöglich! ",
     false},
    {"DriveAllowed",
     {"GF", "FE"},
     "FV",
     " Verbrennungstriebwerk  |  Kosten:  Met: 400  Kris: 0  Deut: 600",
     true},
    // Laser technology: A lab 1, B energy technology 2.
    {"LaserBoth",
     {"FE"},
     "FL",
     " Weder ein Forschungslabor(Stufe:1) noch Energietechnik(Stufe:2) in der Bauliste, bauen wäre "
     "unmöglich! ",
     false},
    {"LaserLab", times("FE", 2), "FL",
     " Noch keine Forschungslabor(Stufe:1) in der Bauliste, bauen wäre unmöglich! ", false},
    {"LaserEnergyTech",
     {"GF", "FE"},
     "FL",
     " Noch keine Energietechnik(Stufe:2) in der Bauliste, forschen wäre unmöglich! ",
     false},
    {"LaserAllowed",
     {"GF", "FE", "FE"},
     "FL",
     " Lasertechnik  |  Kosten:  Met: 200  Kris: 100  Deut: 0",
     true},
    {"SpyTechLab2", times("GF", 2), "FS",
     " Noch keine Forschungslabor(Stufe:3) in der Bauliste, bauen wäre unmöglich! ", false},
    {"SpyTechAllowed", times("GF", 3), "FS", " Spionagetechnik  |  Kosten:  Met: 200  Kris: 1000  Deut: 200",
     true},
    // Shielding technology: A lab 6, B energy technology 3.
    {"ShieldBoth", times("GF", 5, times("FE", 2)), "FSCH",
     " Weder ein Forschungslabor(Stufe:6) noch Energietechnik(Stufe:3) in der Bauliste, bauen wäre "
     "unmöglich! ",
     false},
    {"ShieldLab", times("GF", 5, times("FE", 3)), "FSCH",
     " Noch keine Forschungslabor(Stufe:6) in der Bauliste, bauen wäre unmöglich! ", false},
    {"ShieldEnergyTech", times("GF", 6, times("FE", 2)), "FSCH",
     " Noch keine Energietechnik(Stufe:3) in der Bauliste, forschen wäre unmöglich! ", false},
    {"ShieldAllowed", times("GF", 6, times("FE", 3)), "FSCH",
     " Schildtechnik  |  Kosten:  Met: 200  Kris: 600  Deut: 0", true},
    // Satellite: its energy part is one satellite at the temperature, whatever the count.
    {"SatelliteNoYard", {}, "WS", kNoYard, false},
    {"SatelliteAllowed",
     {"GW"},
     "WS",
     " Solarsatellit  |  Kosten:  Met: 0  Kris: 2000  Deut: 500  |  Energie: +22",
     true},
    {"SatelliteThird",
     {"GW", "WS", "WS"},
     "WS",
     " Solarsatellit  |  Kosten:  Met: 0  Kris: 2000  Deut: 500  |  Energie: +22",
     true},
    // Light fighter: A shipyard 1, B combustion drive 1.
    {"FighterBoth",
     {},
     "WLJ",
     " Weder eine Raumschiffwerft(Stufe:1) noch Verbrennungstriebwerk(Stufe: 1) in der Bauliste, bauen wäre "
     "unmöglich! ",
     false},
    {"FighterYard",
     {"FV"},
     "WLJ",
     " Noch keine Raumschiffwerft(Stufe:1) in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"FighterDrive",
     {"GW"},
     "WLJ",
     " Noch keine Verbrennungstriebwerk(Stufe:1) in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"FighterAllowed",
     {"GW", "FV"},
     "WLJ",
     " Leichter Jäger  |  Kosten:  Met: 3000  Kris: 1000  Deut: 0",
     true},
    // Espionage probe: one message for any of three.
    {"ProbeYard", times("GW", 2, times("FV", 3, times("FS", 2))), "WSS", kSpy, false},
    {"ProbeDrive", times("GW", 3, times("FV", 2, times("FS", 2))), "WSS", kSpy, false},
    {"ProbeSpyTech", times("GW", 3, times("FV", 3, times("FS", 1))), "WSS", kSpy, false},
    {"ProbeAllowed", times("GW", 3, times("FV", 3, times("FS", 2))), "WSS",
     " Spionagesonde  |  Kosten:  Met: 0  Kris: 1000  Deut: 0", true},
    // Small cargo: A shipyard 2, B combustion drive 2.
    {"CargoBoth",
     {"GW", "FV"},
     "WKT",
     " Weder eine Raumschiffwerft(Stufe:2) noch Verbrennungstriebwerk(Stufe: 2) in der Bauliste, bauen wäre "
     "unmöglich! ",
     false},
    {"CargoYard",
     {"GW", "FV", "FV"},
     "WKT",
     " Noch keine Raumschiffwerft(Stufe:2) in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"CargoDrive",
     {"GW", "GW", "FV"},
     "WKT",
     " Noch keine Verbrennungstriebwerk(Stufe:2) in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"CargoAllowed",
     {"GW", "GW", "FV", "FV"},
     "WKT",
     " Kleiner Transporter  |  Kosten:  Met: 2000  Kris: 2000  Deut: 0",
     true},
    {"RocketNoYard", {}, "WR", kNoYard, false},
    {"RocketAllowed", {"GW"}, "WR", " Rakentenwerfer  |  Kosten:  Met: 2000  Kris: 0  Deut: 0", true},
    // Light laser: A shipyard 2, B laser technology 3.
    {"LightLaserBoth", times("GW", 1, times("FL", 2)), "WLL",
     " Weder eine Raumschiffwerft(Stufe:2) noch Lasertechnik(Stufe: 3) in der Bauliste, bauen wäre "
     "unmöglich! ",
     false},
    {"LightLaserYard", times("GW", 1, times("FL", 3)), "WLL",
     " Noch keine Raumschiffwerft(Stufe:2) in der Bauliste, bauen wäre unmöglich! ", false},
    {"LightLaserTech", times("GW", 2, times("FL", 2)), "WLL",
     " Noch keine Lasertechnik(Stufe:3) in der Bauliste, bauen wäre unmöglich! ", false},
    {"LightLaserAllowed", times("GW", 2, times("FL", 3)), "WLL",
     " Leichter Laser  |  Kosten:  Met: 1500  Kris: 500  Deut: 0", true},
    // Heavy laser: one message for any of three.
    {"HeavyLaserEnergyTech", times("GW", 4, times("FL", 6, times("FE", 2))), "WSL", kHeavy, false},
    {"HeavyLaserYard", times("GW", 3, times("FL", 6, times("FE", 3))), "WSL", kHeavy, false},
    {"HeavyLaserTech", times("GW", 4, times("FL", 5, times("FE", 3))), "WSL", kHeavy, false},
    {"HeavyLaserAllowed", times("GW", 4, times("FL", 6, times("FE", 3))), "WSL",
     " Schwerer Laser  |  Kosten:  Met: 6000  Kris: 2000  Deut: 0", true},
    // Small shield dome: refused while exactly one is planned, then A shipyard 1, B shielding 2.
    {"DomeBoth",
     {},
     "WKSK",
     " Weder eine Raumschiffwerft(Stufe:1) noch Schildtechnik(Stufe: 2) in der Bauliste, bauen wäre "
     "unmöglich! ",
     false},
    {"DomeYard", times("FSCH", 2), "WKSK",
     " Noch keine Raumschiffwerft(Stufe:1) in der Bauliste, bauen wäre unmöglich! ", false},
    {"DomeShieldTech",
     {"GW", "FSCH"},
     "WKSK",
     " Noch keine Schildtechnik(Stufe:2) in der Bauliste, bauen wäre unmöglich! ",
     false},
    {"DomeAllowed",
     {"GW", "FSCH", "FSCH"},
     "WKSK",
     " Kleine Schildkuppel  |  Kosten:  Met: 10000  Kris: 10000  Deut: 0",
     true},
    {"DomeAlreadyPlanned", {"GW", "FSCH", "FSCH", "WKSK"}, "WKSK", kDomeThere, false},
    {"DomeAlreadyPlannedBeforeRequirements", {"WKSK"}, "WKSK", kDomeThere, false},
    {"TwoDomesNotRefusedForCount",
     {"GW", "FSCH", "FSCH", "WKSK", "WKSK"},
     "WKSK",
     " Kleine Schildkuppel  |  Kosten:  Met: 10000  Kris: 10000  Deut: 0",
     true},
    {"TwoDomesStillNeedRequirements",
     {"WKSK", "WKSK"},
     "WKSK",
     " Weder eine Raumschiffwerft(Stufe:1) noch Schildtechnik(Stufe: 2) in der Bauliste, bauen wäre "
     "unmöglich! ",
     false},
};

// Holds no state: the tests create their own Palette, so no row sees another row's plan. The plain
// TEST cases below can share the name, because the table's tests are registered with the Units/
// prefix.
class IconCheck : public ::testing::TestWithParam<HintRow> {};

// Checks with EXPECT instead of ASSERT, so a wrong tooltip still lets the permission and the
// cursor of the same row be checked.
TEST_P(IconCheck, TooltipAndDrag) {
    const HintRow& r = GetParam();
    Palette p;
    p.fill(r.items);
    const UnitId id = unitByCode(r.unit).value();
    const IconHint hint = p.session().iconHint(id);
    EXPECT_EQ(hint.tooltip, r.tooltip);
    EXPECT_EQ(hint.allowed, r.allowed);
    // The mines and the solar plant keep their start cursor and drag mode.
    const bool keepsCursor = id == UnitId::MetallMine || id == UnitId::KristallMine ||
                             id == UnitId::DeuteriumMine || id == UnitId::SolarKraftWerk;
    // Independent of permission: RoboEmpty is refused and must still set the cursor, while the
    // four units above must not, although their rows are all allowed.
    EXPECT_EQ(hint.setsCursor, !keepsCursor);
}

// Names the cases by row instead of by index, for example
// Units/IconCheck.TooltipAndDrag/MetalMineEmpty, so inserting a row does not rename the ones after
// it.
INSTANTIATE_TEST_SUITE_P(Units, IconCheck, ::testing::ValuesIn(kHints),
                         [](const auto& info) { return std::string(info.param.name); });

// Complements the satellite rows of the table, which run at the fixture's starting temperature and
// expect +22; at a maximum of 40 the same costs come with +30.
TEST(IconCheck, SatelliteEnergyFollowsTemperature) {
    Palette p;
    p.session().setTempMax("40");
    p.fill({"GW"});
    EXPECT_EQ(p.session().iconHint(UnitId::Solarsatellit).tooltip,
              " Solarsatellit  |  Kosten:  Met: 0  Kris: 2000  Deut: 500  |  Energie: +30");
}

// The refusal follows the current count: undo takes the last entry, the dome, off the list and
// leaves one shipyard and two shielding levels, which is just what the dome requires.
TEST(IconCheck, UndoOfTheDomeAllowsItAgain) {
    Palette p;
    p.fill({"GW", "FSCH", "FSCH", "WKSK"});
    // Ends the test if the dome was not refused, since the check after the undo would then prove
    // nothing.
    ASSERT_FALSE(p.session().iconHint(UnitId::KleineSchildkuppel).allowed);
    p.session().Cmd_Undo_Click();
    EXPECT_TRUE(p.session().iconHint(UnitId::KleineSchildkuppel).allowed);
}

// A hint that planned the next copy in order to price it, and left it there, would show up here as
// a larger size or counter.
TEST(IconCheck, CheckChangesNothing) {
    Palette p;
    p.fill({"GD", "GS"});
    // With a deuterium mine and a solar plant planned, the loop meets both outcomes: the robotics
    // factory is allowed and the shipyard is refused.
    for (const UnitKind& s : unitTable())
        p.session().iconHint(s.id);
    EXPECT_EQ(p.list().size(), 2u);
    EXPECT_EQ(p.list().counter(UnitId::DeuteriumMine), 1);
    EXPECT_EQ(p.list().counter(UnitId::RoboterFabrik), 0);
}

// Tag, caption and namesVisible form one switch and must change together. The capitals in the
// caption mark the state in force, EIN for on and AUS for off.
TEST(ShortCaptions, ToggleTwiceRestoresStart) {
    Palette p;
    // The checks after the clicks read through this reference, so settings() has to hand out the
    // session's own object; a copy would still show the start values.
    const SettingsInputs& s = p.session().settings();
    EXPECT_EQ(s.showDescTag, "1");
    EXPECT_EQ(s.showDescCaption, "EIN/aus");
    EXPECT_TRUE(s.namesVisible);
    p.session().cmd_ShowDesc_Click();
    EXPECT_EQ(s.showDescTag, "0");
    EXPECT_EQ(s.showDescCaption, "ein/AUS");
    EXPECT_FALSE(s.namesVisible);
    p.session().cmd_ShowDesc_Click();
    EXPECT_EQ(s.showDescTag, "1");
    EXPECT_EQ(s.showDescCaption, "EIN/aus");
    EXPECT_TRUE(s.namesVisible);
}

} // namespace
} // namespace pw::test
