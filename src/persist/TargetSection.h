#pragma once
// The section [Ziel] of a plan file: the target a plan is composed for. One key per unit code
// with the level or number to reach; 0 (or a missing key) means the unit is no part of it.
#include "compose/Target.h"
#include <optional>
#include <string>
#include <vector>

namespace pw {

class IniDocument;

inline constexpr const char* kTargetSection = "Ziel";

// nullopt for damage: a value that is no whole number from 0 to kMaxTargetCount. A file without
// the section has no target; keys other than the unit codes are ignored. With `damagedKey`, the
// key that stopped the reading is written there.
std::optional<std::vector<Target>> readTargetSection(const IniDocument& doc,
                                                     std::string* damagedKey = nullptr);
// Every unit's key, 0 for those outside the target, so that a cleared target reads as none.
void writeTargetSection(IniDocument& doc, const std::vector<Target>& targets);

} // namespace pw
