#pragma once
// The units' full names as the window speaks them to assistive technology («Metallmine»,
// «Kleiner Transporter»), where the tiles show only a short caption.
#include "model/UnitTable.h"
#include <QString>

namespace pw::ui {

QString unitFullName(UnitId id);
// The tile's accessible name: the full name with its level or count ("Metallmine, Stufe 3",
// "Kleiner Transporter, Anzahl 2").
QString unitSpokenName(UnitId id, const QString& levelText);

} // namespace pw::ui
