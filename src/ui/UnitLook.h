#pragma once
// How each unit looks in the window: the object names of its picture and level label and the
// index of the caption label under the picture (the caption's text is the unit's short name).
// Only the window reads these; the core knows a unit by its id.
#include "model/UnitTable.h"
#include <string_view>

namespace pw::ui {

struct UnitLook {
    UnitId unit;
    std::string_view imageName;  // the tile's picture, "ImgMetMine"
    std::string_view levelLabel; // "LBL_MetMine_Stufe"
    int descIndex;               // the caption label's index, "LBLDesc(0)"
};

const UnitLook& unitLook(UnitId id);

} // namespace pw::ui
