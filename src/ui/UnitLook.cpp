/*
 * Holds one constant table of unit looks and hands out its rows by unit id. The id serves directly
 * as the array index, so no search takes place and row order is part of the contract. A check at
 * compile time compares each row's id with its position, which lets the lookup at run time do
 * without one.
 */
#include "ui/UnitLook.h"
#include <array>

namespace pw::ui {
namespace {

// Rows follow the numeric values of UnitId, while descIndex is a separate numbering: MetallMine
// stands in row 2 but has caption index 0. A new unit needs its row at the position of its id and
// a caption index no other row uses.
constexpr std::array<UnitLook, kUnitCount> kLooks = {{
    {.unit = UnitId::DeuteriumMine,
     .imageName = "ImgDeutMine",
     .levelLabel = "LBL_Deutmine_Stufe",
     .descIndex = 3},
    {.unit = UnitId::KristallMine,
     .imageName = "ImgKrisMine",
     .levelLabel = "LBL_Krismine_Stufe",
     .descIndex = 5},
    {.unit = UnitId::MetallMine,
     .imageName = "ImgMetMine",
     .levelLabel = "LBL_MetMine_Stufe",
     .descIndex = 0},
    {.unit = UnitId::SolarKraftWerk, .imageName = "ImgSKW", .levelLabel = "LBL_SKW_Stufe", .descIndex = 2},
    {.unit = UnitId::RoboterFabrik, .imageName = "ImgRobo", .levelLabel = "LBL_Robo_Stufe", .descIndex = 6},
    {.unit = UnitId::RaumschiffWerft,
     .imageName = "ImgWerft",
     .levelLabel = "LBL_Werft_Stufe",
     .descIndex = 4},
    {.unit = UnitId::Forschungslabor,
     .imageName = "imgFolab",
     .levelLabel = "LBL_Folab_Stufe",
     .descIndex = 7},
    {.unit = UnitId::Solarsatellit,
     .imageName = "imgSolsats",
     .levelLabel = "LBL_SolSat_Stufe",
     .descIndex = 19},
    {.unit = UnitId::Raketenwerfer,
     .imageName = "imgRakws",
     .levelLabel = "LBL_Rakws_Stufe",
     .descIndex = 15},
    {.unit = UnitId::LeichterLaser,
     .imageName = "imglLasers",
     .levelLabel = "LBL_lLasers_Stufe",
     .descIndex = 14},
    {.unit = UnitId::SchwererLaser,
     .imageName = "imgsLasers",
     .levelLabel = "LBL_sLasers_Stufe",
     .descIndex = 13},
    {.unit = UnitId::Energietechnik,
     .imageName = "imgENTech",
     .levelLabel = "LBL_ENTech_Stufe",
     .descIndex = 10},
    {.unit = UnitId::Verbrennungstriebwerktechnik,
     .imageName = "imgVerbTech",
     .levelLabel = "LBL_VerbTech_Stufe",
     .descIndex = 9},
    {.unit = UnitId::Lasertechnik,
     .imageName = "imgLaserTech",
     .levelLabel = "LBL_LaserTech_Stufe",
     .descIndex = 8},
    {.unit = UnitId::Spionagesonde,
     .imageName = "imgSpios",
     .levelLabel = "LBL_Spios_Stufe",
     .descIndex = 18},
    {.unit = UnitId::LeichterJaeger, .imageName = "imgLJs", .levelLabel = "LBL_LJs_Stufe", .descIndex = 17},
    {.unit = UnitId::SpionageTechnik,
     .imageName = "imgSpioTech",
     .levelLabel = "LBL_SpioTech_Stufe",
     .descIndex = 11},
    {.unit = UnitId::KleinerTransporter,
     .imageName = "imgKTs",
     .levelLabel = "LBL_KTs_Stufe",
     .descIndex = 16},
    {.unit = UnitId::Schildtechnik,
     .imageName = "imgSchTech",
     .levelLabel = "LBL_SchTech_Stufe",
     .descIndex = 1},
    {.unit = UnitId::KleineSchildkuppel,
     .imageName = "imgklSchK",
     .levelLabel = "LBL_klSchK_Stufe",
     .descIndex = 12},
}};

// Catches swapped rows and also a forgotten one: the array's size is fixed by kUnitCount, so a
// missing initializer leaves a zeroed row at the end, whose unit 0 differs from its index.
constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < kLooks.size(); ++i)
        if (static_cast<std::size_t>(kLooks[i].unit) != i) return false;
    return true;
}
static_assert(inIdOrder(), "one row per unit, in the order of UnitId");

} // namespace

// The id must be below kUnitCount, as the index is not range-checked. The reference points into
// static storage and stays valid while the program runs.
const UnitLook& unitLook(UnitId id) {
    return kLooks[static_cast<std::size_t>(id)];
}

} // namespace pw::ui
