// Files at the readers' budgets, made from small inputs by repetition (see Expand.h): megabytes,
// tens of thousands of lines, keys or sections. Such a file is read exactly when it is within
// every budget; whatever a save writes, over such a file too, is within them and reads back: as
// an INI document with the values it holds, as a plan with the entries of the session.
#include "Expand.h"
#include "FuzzSupport.h"
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "persist/Ini.h"
#include "persist/PlanFile.h"
#include "util/AtomicFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void check(bool ok, const char* what) {
    pw::fuzz::check(ok, "fuzz_budget", what);
}

const std::string& workFolder() {
    return pw::fuzz::workFolder("fuzz_budget");
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = pw::fuzz::expand(data, size);
    const std::string path = workFolder() + "/plan.pwf";
    if (!writeBytes(path, bytes)) return 0;

    // As an INI document: read exactly when within the budgets.
    pw::IniDocument doc = pw::IniDocument::load(path);
    check(doc.exists() == pw::IniDocument::fitsBudget(bytes),
          "read although over budget, or not although within");
    // Values set into it (and a few new keys) keep every file a save writes within the budgets.
    const std::string value = bytes.substr(0, std::min<std::size_t>(bytes.size(), 300));
    doc.set("Einstellungen", "TempMax", value);
    doc.set("Fuzz", "Neu", value);
    for (int i = 0; i < 64; ++i)
        doc.set("Bauliste", pw::planItemKey("Item_", static_cast<std::size_t>(i) + 1), "GM");
    if (const std::optional<std::string> bounded = doc.boundedBytes()) {
        check(pw::IniDocument::fitsBudget(*bounded), "a save writes a file over budget");
        const pw::IniDocument back = pw::IniDocument::parse(*bounded);
        check(back.get("Fuzz", "Neu") == doc.get("Fuzz", "Neu"), "a saved value reads back differently");
        check(back.get("Einstellungen", "TempMax") == doc.get("Einstellungen", "TempMax"),
              "a saved value reads back differently");
    }

    // As a plan: loaded, saved over itself, loaded again with the session's entries.
    pw::RecordingPlatform platform;
    pw::Session session(pw::ProgramFolder(workFolder()), platform);
    session.LoadBauliste(path, true);
    session.SaveBauliste(path);
    for (const pw::RecordedCall& m : platform.of("message"))
        check(m.text.find("gespeichert") == std::string::npos, "the save failed");
    check(pw::IniDocument::fitsBudget(pw::readWholeFile(path).value_or("")), "a saved plan is over budget");
    const std::optional<pw::PlanData> saved = pw::readPlanFile(path);
    check(saved.has_value(), "a saved plan does not load");
    check(saved->items == session.buildList().tags(), "saved entries differ");
    return 0;
}
