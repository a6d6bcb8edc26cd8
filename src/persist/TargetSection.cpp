/*
 * Reads and writes the target a plan is composed for, walking the unit table both ways, so targets
 * come out in table order whatever the file's order.
 */
#include "persist/TargetSection.h"
#include "persist/Ini.h"
#include "util/Text.h"
#include <algorithm>

namespace pw {

std::optional<std::vector<Target>> readTargetSection(const IniDocument& doc, std::string* damagedKey) {
    std::vector<Target> out;
    if (!doc.hasSection(kTargetSection)) return out;
    for (const UnitKind& k : unitTable()) {
        const auto text = doc.get(kTargetSection, k.code);
        if (!text) continue;
        const auto v = parseWholeKey(*text);
        if (!v || *v < 0 || *v > kMaxTargetCount) {
            if (damagedKey) *damagedKey = k.code;
            return std::nullopt;
        }
        // A 0 passes the range check but adds no entry; the result holds only counts of 1 or more.
        if (*v > 0) out.push_back(Target{k.id, *v});
    }
    return out;
}

void writeTargetSection(IniDocument& doc, const std::vector<Target>& targets) {
    for (const UnitKind& k : unitTable()) {
        // Should a unit be listed twice, its first entry counts.
        const auto t =
            std::find_if(targets.begin(), targets.end(), [&](const Target& x) { return x.unit == k.id; });
        doc.set(kTargetSection, k.code, std::to_string(t == targets.end() ? 0 : t->count));
    }
}

} // namespace pw
