// A plan file of arbitrary bytes loaded as the menu's load command loads it, run, saved over
// itself as the user would save it, read again, then shortened with undo and run again. A damaged file must
// be refused without touching the plan; what the program saves must always load again with the same entries.
#include "FuzzSupport.h"
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "persist/Ini.h"
#include "persist/PlanFile.h"
#include "util/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void check(bool ok, const char* what) {
    pw::fuzz::check(ok, "fuzz_plan", what);
}

const std::string& workFolder() {
    return pw::fuzz::workFolder("fuzz_plan");
}

bool writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = workFolder() + "/plan.pwf";
    if (!writeBytes(path, data, size)) return 0;

    const std::optional<pw::PlanData> plan = pw::readPlanFile(path);
    pw::RecordingPlatform platform;
    pw::Session session(pw::ProgramFolder(workFolder()), platform);
    const bool completed = session.LoadBauliste(path, false);

    if (!plan) {
        check(!completed, "a refused file ran");
        check(session.buildList().empty(), "a refused file changed the build list");
        check(session.title() == pw::Session::kBaseTitle, "a refused file changed the title");
        return 0;
    }
    check(session.buildList().size() <= plan->items.size(), "more entries than the file holds");
    if (completed) {
        check(session.buildList().size() == plan->items.size(), "a completed load dropped entries");
        check(session.schedule().lines.size() == plan->items.size(), "not one schedule line per entry");
    }

    // Saved over the file it came from, as "Speichern" after "Laden" does.
    session.SaveBauliste(path);
    for (const pw::RecordedCall& m : platform.of("message"))
        check(m.text.find("gespeichert") == std::string::npos, "the save failed");
    const std::optional<pw::PlanData> saved = pw::readPlanFile(path);
    check(saved.has_value(), "a saved plan does not load");
    check(pw::IniDocument::fitsBudget(pw::readWholeFile(path).value_or("")), "a saved plan is over budget");
    check(saved->items == session.buildList().tags(), "saved entries differ");
    check(saved->klickPuffer == session.settings().klickPuffer, "saved click buffer differs");
    check(saved->showDesc == session.settings().showDescTag, "saved names switch differs");
    check(saved->speedfaktorX2 == session.settings().speedfaktor, "saved speed factor differs");
    check(saved->sleepRows.size() == session.sleep().rows().size(), "saved sleep rows differ");
    for (std::size_t i = 0; i < saved->sleepRows.size(); ++i)
        check(saved->sleepRows[i].start == session.sleep().rows()[i].start &&
                  saved->sleepRows[i].end == session.sleep().rows()[i].end,
              "saved sleep row differs");

    // Taking entries back one by one keeps the counters and factors consistent; the shorter
    // plan runs again.
    for (std::size_t n = session.buildList().size() / 2; n > 0; --n)
        session.Cmd_Undo_Click();
    for (const auto& row : pw::unitTable())
        check(session.buildList().counter(row.id) >= 0, "a counter below zero after undo");
    if (session.Simulate(true))
        check(session.schedule().lines.size() == session.buildList().size(),
              "not one line per entry after undo");
    return 0;
}
