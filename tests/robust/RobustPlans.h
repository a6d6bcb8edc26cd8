/*
 * Turns lists of entry tags into the text of a plan file and feeds it to a session living in its
 * own temporary folder. planBytes builds the text, load writes it to disk and has the session read
 * it, and messages gives back what the platform recorded. The session is created on first use, so
 * files placed in the folder earlier are already there at that moment.
 */
#pragma once
// Plans written as bytes, loaded through a fresh session whose platform records everything.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "util/TempDir.h"
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace pw::test {

// Values are kept as text so that a caller can also write ones that are no numbers; the defaults
// give a start at 05.03.2007 12:30.
struct PlanSettings {
    std::string klick = "5";
    std::string tag = "05", monat = "03", jahr = "2007", stunden = "12", minuten = "30";
    std::string tempMax = "40";
    std::string showDesc = "1";
};

inline std::string numbered(const char* prefix, std::size_t n) {
    std::string digits = std::to_string(n);
    // Pads short numbers only: 7 gives 007 and 1234 stays as it is. Without the test the unsigned
    // 3 - size would wrap for longer ones.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return prefix + digits;
}

// A plan file's bytes; count is written as given so that it can lie about the entries.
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
    // Unlike the count of the plan entries, this one comes from the list itself and so matches it.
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

class RobustSession {
  public:
    Session& session() {
        if (!session_) session_ = std::make_unique<Session>(ProgramFolder(dir.path().string()), platform);
        return *session_;
    }
    // Writes the bytes to a plan file and loads it as the menu's load command does.
    bool load(const std::string& bytes, const std::string& name = "plan.pwf") {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the load opens the file; binary mode keeps each \r\n as given.
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
        return session().LoadBauliste(dir.file(name), false);
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& c : platform.of("message"))
            out.push_back(c.text);
        return out;
    }

    // Declared before session_, so that the session is destroyed first, while the folder and the
    // platform still exist.
    TempDir dir;
    RecordingPlatform platform;

  private:
    std::unique_ptr<Session> session_;
};

inline constexpr const char* kNotLoaded = "Die Bauliste konnte nicht geladen werden...";

} // namespace pw::test
