/*
 * Holds the fixed facts of the twenty units, one row each, and finds a unit by its short code. The
 * small constexpr helpers exist to keep the rows readable: they build requirements and the
 * messages for a build list that lacks something. Unit takes its prices, blocking rules and
 * requirements from these rows, and the naming functions take their texts from them, so a change
 * of a row changes the simulation and the display together. Nothing here is modified while the
 * program runs.
 */
#include "model/UnitTable.h"

namespace pw {
namespace {

using U = UnitId;
using G = UnitGroup;
// The level is a minimum: the run accepts the requirement as soon as the unit's GetStufe() has
// reached it. An empty {} in a row's requirement array is an unused place and must lie beyond the
// count given next to it.
constexpr Requirement R(UnitId u, std::int64_t l) { return Requirement{u, l}; }

// Shared by RoboterFabrik and Forschungslabor, whose hint rules both ask for a deuterium mine and
// a solar plant at level 1. The text does not say which of the two is absent, so it fits either
// case. The leading and trailing blanks are part of the message.
constexpr std::string_view kNoDeutOrPlant =
    " Noch keine Deuteriummine oder kein Solarkraftwerk in der Bauliste, bauen wäre unmöglich! ";
// Used by the rows whose hint asks for nothing but a shipyard at level 1, the satellite and
// Raketenwerfer. It names no level, so a hint with a higher one needs its own text.
constexpr std::string_view kNoShipyard = " Noch keine Raumschiffwerft in der Bauliste, bauen wäre unmöglich! ";
// Serves Energietechnik as its single message and Verbrennungstriebwerktechnik as the message for
// the first of its pair; both ask for level 1 of the lab. The views point at string literals,
// which live as long as the program, so rows can hold them without owning any text.
constexpr std::string_view kNoLab = " Noch keine Forschungslabor in der Bauliste, bauen wäre unmöglich! ";

// For units that can be listed without anything before them: the three mines and the solar plant.
// It leaves the rule at its defaults.
constexpr HintRule none() { return HintRule{}; }
// One message covers the whole rule, whichever requirement is unmet. The array has three places
// whatever the rule needs, so n has to match the number of places filled from the front. With
// {DeuteriumMine 1, SolarKraftWerk 1, {}} it is 2; a 3 would count the empty place as a
// requirement, and a 1 would drop the solar plant.
constexpr HintRule single(std::array<Requirement, 3> r, std::uint8_t n, std::string_view msg) {
    HintRule h;
    h.reqs = r;
    h.reqCount = n;
    h.single = msg;
    return h;
}
// A rule with two requirements and a separate message for each way of missing them. The names say
// what is missing, not what is present: `both` is for a list that has neither, `onlyA` for one
// that lacks just a, `onlyB` for one that lacks just b. For RaumschiffWerft a is RoboterFabrik at
// level 2, so its onlyA text asks for the RoboterFabrik. Swapping a and b therefore means swapping
// the last two texts as well.
constexpr HintRule pair(Requirement a, Requirement b, std::string_view both, std::string_view onlyA,
                        std::string_view onlyB) {
    HintRule h;
    h.reqs = {a, b, Requirement{}};
    h.reqCount = 2;
    h.pairMessages = true;
    h.both = both;
    h.onlyA = onlyA;
    h.onlyB = onlyB;
    return h;
}

// Rows are filled by position, so two swapped numbers still compile. The three prices are read
// according to the cost rule: Power rows hold the value before the first multiplication (40 metal
// becomes 60 for level 1), Doubling rows the price of level 1, Constant rows the price of each
// piece; the growth factor counts for Power alone. The requirement list followed by its count
// binds the run, while the hint rule at the end is a separate list, so a changed requirement has
// to be edited in both. Numbered rows end their text prefixes with a blank because the number is
// appended directly.
const std::array<UnitKind, kUnitCount> kTable = {{
    {U::DeuteriumMine, "cDeuteriumMine", "GD", G::Mine, 'G', "Deuteriummine: ", true, CostRule::Power,
     150, 50, 0, 1.5, BusyCheck::None, {}, 0, DeutCheck::PlantAndMine,
     "DeuteriumMine Stufe: ", "ImgDeutMine", "LBL_Deutmine_Stufe", "Gebäude:", "Deutmine", 3, 3,
     " Deuteriummine  |  ", EnergyHint::MineUse, none()},
    {U::KristallMine, "cKristallMine", "GK", G::Mine, 'G', "Kristallmine: ", true, CostRule::Power,
     30, 15, 0, 1.6, BusyCheck::None, {}, 0, DeutCheck::PlantAndMine,
     "KristallMine Stufe: ", "ImgKrisMine", "LBL_Krismine_Stufe", "Gebäude:", "Kristallmine", 5, 2,
     " Kristallmine  |  ", EnergyHint::MineUse, none()},
    {U::MetallMine, "cMetallMine", "GM", G::Mine, 'G', "Metallmine: ", true, CostRule::Power,
     40, 10, 0, 1.5, BusyCheck::None, {}, 0, DeutCheck::PlantAndMine,
     "MetallMine Stufe: ", "ImgMetMine", "LBL_MetMine_Stufe", "Gebäude:", "Metallmine", 0, 1,
     " Metallmine  |  ", EnergyHint::MineUse, none()},
    {U::SolarKraftWerk, "cSolarKraftWerk", "GS", G::SolarPlant, 'G', "Solarkraftwerk: ", true, CostRule::Power,
     50, 20, 0, 1.5, BusyCheck::None, {}, 0, DeutCheck::PlantAndMine,
     "Solarkraftwerk Stufe: ", "ImgSKW", "LBL_SKW_Stufe", "Gebäude:", "Sol.kraftwerk", 2, 4,
     " Solarkraftwerk  |  ", EnergyHint::PlantGain, none()},
    {U::RoboterFabrik, "cRoboterFabrik", "GR", G::Building, 'G', "Roboterfabrik: ", true, CostRule::Doubling,
     400, 120, 200, 0, BusyCheck::None, {}, 0, DeutCheck::ProductionRobo,
     "Robofabrik Stufe: ", "ImgRobo", "LBL_Robo_Stufe", "Gebäude:", "Robo-Fabrik", 6, 14,
     " Roboterfabrik  |  ", EnergyHint::None,
     single({R(U::DeuteriumMine, 1), R(U::SolarKraftWerk, 1), {}}, 2, kNoDeutOrPlant)},
    {U::RaumschiffWerft, "cRaumschiffWerft", "GW", G::Building, 'G', "Raumschiffwerft: ", true, CostRule::Doubling,
     400, 200, 100, 0, BusyCheck::ShipyardQueue, {}, 0, DeutCheck::PlantAndMine,
     "Raumschiffwerft Stufe: ", "ImgWerft", "LBL_Werft_Stufe", "Gebäude:", "Werft", 4, 21,
     " Raumschiffwerft  |  ", EnergyHint::None,
     pair(R(U::RoboterFabrik, 2), R(U::DeuteriumMine, 1),
          " Weder eine Roboterfabrik (Stufe:2) noch eine Deuteriummine in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Roboterfabrik (Stufe:2) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Deuteriummine in der Bauliste, bauen wäre unmöglich! ")},
    {U::Forschungslabor, "cForschungslabor", "GF", G::Building, 'G', "Forschungslabor: ", true, CostRule::Doubling,
     200, 400, 200, 0, BusyCheck::ResearchQueue, {}, 0, DeutCheck::ProductionLab,
     "Forschungslabor Stufe: ", "imgFolab", "LBL_Folab_Stufe", "Gebäude:", "Forsch-Labor", 7, 31,
     " Forschungslabor  |  ", EnergyHint::None,
     single({R(U::DeuteriumMine, 1), R(U::SolarKraftWerk, 1), {}}, 2, kNoDeutOrPlant)},
    {U::Solarsatellit, "cSolarsatellit", "WS", G::Satellite, 'W', "Solarsatellit Nr: ", true, CostRule::Constant,
     0, 2000, 500, 0, BusyCheck::None, {R(U::RaumschiffWerft, 1), {}, {}}, 1, DeutCheck::PlantAndMine,
     "Solarsatellit Nr.: ", "imgSolsats", "LBL_SolSat_Stufe", "Raumschiffe:", "Solarsatellit", 19, 212,
     " Solarsatellit  |  ", EnergyHint::SatelliteGain,
     single({R(U::RaumschiffWerft, 1), {}, {}}, 1, kNoShipyard)},
    {U::Raketenwerfer, "cRaketenwerfer", "WR", G::ShipOrDefence, 'W', "Raketenwerfer Nr: ", true, CostRule::Constant,
     2000, 0, 0, 0, BusyCheck::ShipyardUpgrading, {R(U::RaumschiffWerft, 1), {}, {}}, 1, DeutCheck::PlantAndMine,
     "Raketenwerfer Nr.: ", "imgRakws", "LBL_Rakws_Stufe", "Verteidigung:", "Raketenw.", 15, 401,
     " Rakentenwerfer  |  ", EnergyHint::None,
     single({R(U::RaumschiffWerft, 1), {}, {}}, 1, kNoShipyard)},
    {U::LeichterLaser, "cLeichterLaser", "WLL", G::ShipOrDefence, 'W', "Leichter Laser Nr: ", true, CostRule::Constant,
     1500, 500, 0, 0, BusyCheck::ShipyardUpgrading, {R(U::RaumschiffWerft, 2), R(U::Lasertechnik, 3), {}}, 2,
     DeutCheck::PlantAndMine,
     "Leichter Laser Nr.: ", "imglLasers", "LBL_lLasers_Stufe", "Verteidigung:", "L. Laser", 14, 402,
     " Leichter Laser  |  ", EnergyHint::None,
     pair(R(U::RaumschiffWerft, 2), R(U::Lasertechnik, 3),
          " Weder eine Raumschiffwerft(Stufe:2) noch Lasertechnik(Stufe: 3) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Raumschiffwerft(Stufe:2) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Lasertechnik(Stufe:3) in der Bauliste, bauen wäre unmöglich! ")},
    {U::SchwererLaser, "cSchwererLaser", "WSL", G::ShipOrDefence, 'W', "Schwerer Laser Nr: ", true, CostRule::Constant,
     6000, 2000, 0, 0, BusyCheck::ShipyardUpgrading,
     {R(U::RaumschiffWerft, 4), R(U::Energietechnik, 3), R(U::Lasertechnik, 6)}, 3, DeutCheck::PlantAndMine,
     "Schwerer Laser Nr.: ", "imgsLasers", "LBL_sLasers_Stufe", "Verteidigung:", "S.Laser", 13, 403,
     " Schwerer Laser  |  ", EnergyHint::None,
     single({R(U::RaumschiffWerft, 4), R(U::Lasertechnik, 6), R(U::Energietechnik, 3)}, 3,
            " Benötigt werden Raumschiffwerft(Stufe:4), Lasertechnik(Stufe: 6), Energietechnik(Stufe:3) ")},
    {U::Energietechnik, "cEnergietechnik", "FE", G::Research, 'F', "Energietechnik: ", true, CostRule::Doubling,
     0, 800, 400, 0, BusyCheck::LabUpgrading, {R(U::Forschungslabor, 1), {}, {}}, 1, DeutCheck::PlantAndMine,
     "Energietechnik Stufe: ", "imgENTech", "LBL_ENTech_Stufe", "Forschung:", "Energietech.", 10, 113,
     " Energietechnik  |  ", EnergyHint::None,
     single({R(U::Forschungslabor, 1), {}, {}}, 1, kNoLab)},
    {U::Verbrennungstriebwerktechnik, "cVerbrennungstriebwerktechnik", "FV", G::Research, 'F', "Verb.Triebwerk: ",
     true, CostRule::Doubling, 400, 0, 600, 0, BusyCheck::LabUpgrading,
     {R(U::Forschungslabor, 1), R(U::Energietechnik, 1), {}}, 2, DeutCheck::PlantAndMine,
     "Verb.Triebwerk Stufe: ", "imgVerbTech", "LBL_VerbTech_Stufe", "Forschung:", "Verb.Triebw.", 9, 115,
     " Verbrennungstriebwerk  |  ", EnergyHint::None,
     pair(R(U::Forschungslabor, 1), R(U::Energietechnik, 1),
          " Weder ein Forschungslabor noch Energietechnik(Stufe:1) in der Bauliste, bauen wäre unmöglich! ",
          kNoLab, " Noch keine Energietechnik(Stufe:1) in der Bauliste, forschen wäre unmöglich! ")},
    {U::Lasertechnik, "cLasertechnik", "FL", G::Research, 'F', "Lasertechnik: ", true, CostRule::Doubling,
     200, 100, 0, 0, BusyCheck::LabUpgrading, {R(U::Energietechnik, 2), {}, {}}, 1, DeutCheck::PlantAndMine,
     "Lasertechnik Stufe: ", "imgLaserTech", "LBL_LaserTech_Stufe", "Forschung:", "Lasertech.", 8, 120,
     " Lasertechnik  |  ", EnergyHint::None,
     pair(R(U::Forschungslabor, 1), R(U::Energietechnik, 2),
          " Weder ein Forschungslabor(Stufe:1) noch Energietechnik(Stufe:2) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Forschungslabor(Stufe:1) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Energietechnik(Stufe:2) in der Bauliste, forschen wäre unmöglich! ")},
    {U::Spionagesonde, "cSpionagesonde", "WSS", G::ShipOrDefence, 'W', "Spionagesonde Nr: ", true, CostRule::Constant,
     0, 1000, 0, 0, BusyCheck::ShipyardUpgrading,
     {R(U::RaumschiffWerft, 3), R(U::Verbrennungstriebwerktechnik, 3), R(U::SpionageTechnik, 2)}, 3,
     DeutCheck::PlantAndMine,
     "Spionagesonde Nr: ", "imgSpios", "LBL_Spios_Stufe", "Raumschiffe:", "Spiosonde", 18, 210,
     " Spionagesonde  |  ", EnergyHint::None,
     single({R(U::RaumschiffWerft, 3), R(U::Verbrennungstriebwerktechnik, 3), R(U::SpionageTechnik, 2)}, 3,
            " Es werden noch benötigt: Spionagetichnik(Stufe:2), Raumschiffwerft(Stufe:3), "
            "Verbrennungstriebwerk(Stufe:3) ")},
    {U::LeichterJaeger, "cLeichterJaeger", "WLJ", G::ShipOrDefence, 'W', "Leichter Jäger Nr: ", true,
     CostRule::Constant, 3000, 1000, 0, 0, BusyCheck::ShipyardUpgrading,
     {R(U::RaumschiffWerft, 1), R(U::Verbrennungstriebwerktechnik, 1), {}}, 2, DeutCheck::PlantAndMine,
     "Leichter Jäger Nr.: ", "imgLJs", "LBL_LJs_Stufe", "Raumschiffe:", "L. Jäger", 17, 204,
     " Leichter Jäger  |  ", EnergyHint::None,
     pair(R(U::RaumschiffWerft, 1), R(U::Verbrennungstriebwerktechnik, 1),
          " Weder eine Raumschiffwerft(Stufe:1) noch Verbrennungstriebwerk(Stufe: 1) in der Bauliste, bauen wäre "
          "unmöglich! ",
          " Noch keine Raumschiffwerft(Stufe:1) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Verbrennungstriebwerk(Stufe:1) in der Bauliste, bauen wäre unmöglich! ")},
    {U::SpionageTechnik, "cSpionageTechnik", "FS", G::Research, 'F', "Spionagetechnik: ", true, CostRule::Doubling,
     200, 1000, 200, 0, BusyCheck::LabUpgrading, {}, 0, DeutCheck::PlantAndMine,
     "Spionagetechnik Stufe: ", "imgSpioTech", "LBL_SpioTech_Stufe", "Forschung:", "Spiotech.", 11, 106,
     " Spionagetechnik  |  ", EnergyHint::None,
     single({R(U::Forschungslabor, 3), {}, {}}, 1,
            " Noch keine Forschungslabor(Stufe:3) in der Bauliste, bauen wäre unmöglich! ")},
    {U::KleinerTransporter, "cKleinerTransporter", "WKT", G::ShipOrDefence, 'W', "Kl. Transporter Nr: ", true,
     CostRule::Constant, 2000, 2000, 0, 0, BusyCheck::ShipyardUpgrading,
     {R(U::RaumschiffWerft, 2), R(U::Verbrennungstriebwerktechnik, 2), {}}, 2, DeutCheck::PlantAndMine,
     "Kl. Transporter Nr: ", "imgKTs", "LBL_KTs_Stufe", "Raumschiffe:", "Kl. Transport.", 16, 202,
     " Kleiner Transporter  |  ", EnergyHint::None,
     pair(R(U::RaumschiffWerft, 2), R(U::Verbrennungstriebwerktechnik, 2),
          " Weder eine Raumschiffwerft(Stufe:2) noch Verbrennungstriebwerk(Stufe: 2) in der Bauliste, bauen wäre "
          "unmöglich! ",
          " Noch keine Raumschiffwerft(Stufe:2) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Verbrennungstriebwerk(Stufe:2) in der Bauliste, bauen wäre unmöglich! ")},
    {U::Schildtechnik, "cSchildtechnik", "FSCH", G::Research, 'F', "SchildTechnik: ", true, CostRule::Doubling,
     200, 600, 0, 0, BusyCheck::LabUpgrading, {R(U::Forschungslabor, 6), R(U::Energietechnik, 3), {}}, 2,
     DeutCheck::PlantAndMine,
     "Schildtechnik Stufe: ", "imgSchTech", "LBL_SchTech_Stufe", "Gebäude:", "Schildtech.", 1, 110,
     " Schildtechnik  |  ", EnergyHint::None,
     pair(R(U::Forschungslabor, 6), R(U::Energietechnik, 3),
          " Weder ein Forschungslabor(Stufe:6) noch Energietechnik(Stufe:3) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Forschungslabor(Stufe:6) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Energietechnik(Stufe:3) in der Bauliste, forschen wäre unmöglich! ")},
    {U::KleineSchildkuppel, "cKleineSchildkuppel", "WKSK", G::ShipOrDefence, 'W', "Kleine Schildkuppel", false,
     CostRule::Constant, 10000, 10000, 0, 0, BusyCheck::ShipyardUpgrading,
     {R(U::RaumschiffWerft, 1), R(U::Schildtechnik, 2), {}}, 2, DeutCheck::PlantAndMine,
     "Kleine Schildkuppel", "imgklSchK", "LBL_klSchK_Stufe", "Verteidigung:", "kl. Schildkup.", 12, 407,
     " Kleine Schildkuppel  |  ", EnergyHint::None,
     pair(R(U::RaumschiffWerft, 1), R(U::Schildtechnik, 2),
          " Weder eine Raumschiffwerft(Stufe:1) noch Schildtechnik(Stufe: 2) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Raumschiffwerft(Stufe:1) in der Bauliste, bauen wäre unmöglich! ",
          " Noch keine Schildtechnik(Stufe:2) in der Bauliste, bauen wäre unmöglich! ")},
}};

} // namespace

// Hands out the table itself, not a copy. Each Unit keeps a pointer to its row for its whole life,
// which holds because the table has static storage and does not move. Code that copied the array
// and built units from the copy would have to keep that copy alive.
const std::array<UnitKind, kUnitCount>& unitTable() { return kTable; }

// Exact and case-sensitive: "GM" finds the metal mine, while "gm" or the text of a factor change
// such as "GX:5:10:0" finds nothing. An empty optional is the normal answer for an unknown code,
// so callers must test it before use. The test for an empty code comes first because the loop
// reads the first letter.
std::optional<UnitId> unitByCode(std::string_view code) {
    // Looked up once per event of a run: length and first letter rule out most rows cheaply.
    if (code.empty()) return std::nullopt;
    // For "FSCH" the length leaves only FSCH and WKSK, and the first letter then rules out WKSK
    // before the full comparison. Equal lengths also guarantee that the row's code has a first
    // letter. The codes are unique in the table; with a duplicate, the earlier row would win and
    // the later one could not be found by code.
    for (const auto& s : kTable)
        if (s.code.size() == code.size() && s.code[0] == code[0] && s.code == code) return s.id;
    return std::nullopt;
}

} // namespace pw
