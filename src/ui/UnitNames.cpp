/*
 * Builds a unit's German full name and its spoken form from the unit table and a ready level text.
 */
#include "ui/UnitNames.h"
#include "model/UnitFacts.h"

namespace pw::ui {

QString unitFullName(UnitId id) {
    return QString::fromUtf8(unitKind(id).fullName);
}

// isCounted decides the wording: "Anzahl" for units held in numbers, "Stufe" for those with
// levels.
QString unitSpokenName(UnitId id, const QString& levelText) {
    return unitFullName(id) + (isCounted(id) ? QStringLiteral(", Anzahl ") : QStringLiteral(", Stufe ")) +
           levelText;
}

} // namespace pw::ui
