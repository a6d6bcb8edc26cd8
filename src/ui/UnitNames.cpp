#include "ui/UnitNames.h"
#include <utility>

namespace pw::ui {
namespace {

constexpr std::pair<UnitId, const char*> kFullNames[] = {
    {UnitId::DeuteriumMine, "Deuteriummine"},
    {UnitId::KristallMine, "Kristallmine"},
    {UnitId::MetallMine, "Metallmine"},
    {UnitId::SolarKraftWerk, "Solarkraftwerk"},
    {UnitId::RoboterFabrik, "Roboterfabrik"},
    {UnitId::RaumschiffWerft, "Raumschiffwerft"},
    {UnitId::Forschungslabor, "Forschungslabor"},
    {UnitId::Solarsatellit, "Solarsatellit"},
    {UnitId::Raketenwerfer, "Raketenwerfer"},
    {UnitId::LeichterLaser, "Leichter Laser"},
    {UnitId::SchwererLaser, "Schwerer Laser"},
    {UnitId::Energietechnik, "Energietechnik"},
    {UnitId::Verbrennungstriebwerktechnik, "Verbrennungstriebwerk"},
    {UnitId::Lasertechnik, "Lasertechnik"},
    {UnitId::Spionagesonde, "Spionagesonde"},
    {UnitId::LeichterJaeger, "Leichter Jäger"},
    {UnitId::SpionageTechnik, "Spionagetechnik"},
    {UnitId::KleinerTransporter, "Kleiner Transporter"},
    {UnitId::Schildtechnik, "Schildtechnik"},
    {UnitId::KleineSchildkuppel, "Kleine Schildkuppel"},
};
static_assert(std::size(kFullNames) == kUnitCount);

// Ships, defence and satellites are counted; buildings and research have levels.
bool counted(UnitId id) {
    const UnitGroup g = unitKind(id).group;
    return g == UnitGroup::ShipOrDefence || g == UnitGroup::Satellite;
}

} // namespace

QString unitFullName(UnitId id) {
    for (const auto& [unit, name] : kFullNames)
        if (unit == id) return QString::fromUtf8(name);
    return {};
}

QString unitSpokenName(UnitId id, const QString& levelText) {
    return unitFullName(id) + (counted(id) ? QStringLiteral(", Anzahl ") : QStringLiteral(", Stufe ")) +
           levelText;
}

} // namespace pw::ui
