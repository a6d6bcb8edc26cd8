#pragma once
// The one plan-text builder: a plan file's bytes as the program writes them, with every value
// of the settings open to a test (a damaged or odd file is made by changing one of them).
#include <string>
#include <utility>
#include <vector>

namespace pw::test {

struct PlanSettings {
    std::string klick = "5";
    std::string tag = "05", monat = "03", jahr = "2007", stunden = "12", minuten = "30";
    std::string tempMax = "40";
    std::string showDesc = "1";
};

// "Item_001", "SubItem_012", ...
inline std::string numbered(const char* prefix, std::size_t n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return prefix + digits;
}

// A plan file's bytes; count is written as given so that it can lie about the entries. Each
// sleep row is its start and end text.
inline std::string planBytes(const std::vector<std::string>& items, const std::string& count,
                             const std::vector<std::pair<std::string, std::string>>& sleeps = {},
                             const PlanSettings& s = {}) {
    std::string t = "[Einstellungen]\r\nKlickPuffer=" + s.klick + "\r\nUniStartZeitTag=" + s.tag +
                    "\r\nUniStartZeitMonat=" + s.monat + "\r\nUniStartZeitJahr=" + s.jahr +
                    "\r\nUniStartZeitStunden=" + s.stunden + "\r\nUniStartZeitMinuten=" + s.minuten +
                    "\r\nTempMax=" + s.tempMax + "\r\nShowDesc=" + s.showDesc + "\r\nSpeedfaktor_X2=0\r\n";
    t += "[Bauliste]\r\nItemCount=" + count + "\r\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        t += numbered("Item_", i + 1) + "=" + items[i] + "\r\n";
    t += "[Schlafzeiten]\r\nItemCount=" + std::to_string(sleeps.size()) + "\r\n";
    for (std::size_t i = 0; i < sleeps.size(); ++i) {
        t += numbered("Item_", i + 1) + "=" + sleeps[i].first + "\r\n";
        t += numbered("SubItem_", i + 1) + "=" + sleeps[i].second + "\r\n";
    }
    return t;
}

inline std::string planBytes(const std::vector<std::string>& items) {
    return planBytes(items, std::to_string(items.size()));
}

} // namespace pw::test
