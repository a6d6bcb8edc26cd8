#pragma once
// The palette: the four groups of unit tiles ("Gebäude:", "Forschung:", "Verteidigung:",
// "Raumschiffe:") inside the main area, each tile at its fixed row and column.
#include "model/UnitTable.h"
#include <vector>

class QWidget;

namespace pw {
class Session;
}

namespace pw::ui {

class UnitTile;

// The units in the order the palette shows them: group by group, row by row.
std::vector<UnitId> paletteOrder();

class UnitPalette {
  public:
    UnitPalette(QWidget* area, const Session& session);
    void render(unsigned changes);
    // Moves the groups dx pixels right of their place at start.
    void shift(int dx);
    const std::vector<UnitTile*>& tiles() const { return tiles_; }

  private:
    std::vector<UnitTile*> tiles_;
    std::vector<QWidget*> groups_;
};

} // namespace pw::ui
