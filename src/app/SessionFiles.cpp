// The session's file commands: load, save, "&Neu", the calendar export, start-up and shutdown.
#include "app/PlanRun.h"
#include "app/Session.h"
#include "persist/PlanFile.h"
#include "util/AtomicFile.h"
#include "util/Budgets.h"
#include "util/Nuetzliches.h"
#include "util/Numeric.h"
#include "util/Text.h"
#include <filesystem>
#include <new>

namespace pw {
namespace {

constexpr const char* kCalendarTitle = "Kalender-Export";
constexpr const char* kCalendarOverPlan =
    "Der Kalender kann nicht in die Datei der Bauliste geschrieben werden, die Bauliste ginge verloren...";

std::string fileNamePart(const std::string& path) {
    const auto p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The temporary files of saves killed before their rename, in the folders the program saves to.
void removeKilledSaves(const ProgramFolder& folder) {
    for (const std::string& dir : {folder.programDir(), folder.userDir()}) {
        if (dir.empty()) continue;
        removeStaleTempFiles(dir, budget::kStaleTempFileSeconds);
        removeStaleTempFiles(dir + "/saves", budget::kStaleTempFileSeconds);
    }
}

void deleteFileQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

} // namespace

// ---- files ----

void Session::mnu_Datei_Speichern_Click() {
    if (running_) return;
    const std::string name = platform_.chooseSaveFile(savesFolder(), kFileFilter);
    if (name.empty()) return;
    SaveBauliste(name);
}

void Session::mnu_DateiLaden_Click() {
    if (running_) return;
    const std::string name = platform_.chooseOpenFile(savesFolder(), kFileFilter);
    if (name.empty()) return;
    LoadBauliste(name, false);
}

void Session::mnu_Startplan_Click() {
    if (running_) return;
    LoadBauliste(folder_.readPath(kStarterPlan), false);
}

// An empty plan as one step of the history: undoing it brings the list, the start state and
// the date boxes back.
void Session::mnu_DateiNeu_Click() {
    if (running_) return;
    doc_.labels().Timegone2 = ResultLabels::kNoDuration;
    doc_.labels().Punkte = "0";
    doc_.schedule().clear();
    doc_.plan().setStartState(StartState{});
    doc_.plan().setTargets({});
    planFileName_.clear();
    planPath_.clear();
    alarmMoments_.clear(); // an empty plan rings nothing
    clearList();
    panels_.visible[static_cast<std::size_t>(Panel::Einstellungen)] = true;
    panels_.z[static_cast<std::size_t>(Panel::Einstellungen)] = ++zCounter_;
    panels_.visible[static_cast<std::size_t>(Panel::Sleep)] = false;
    panels_.visible[static_cast<std::size_t>(Panel::Skin)] = false;
    setTodayInDateBoxes();
    readAlarmSwitches();
    step("Neu");
    notify(ChangedAll);
}

void Session::SaveBauliste(const std::string& fileName) {
    if (running_) return;
    bool saved = false;
    try {
        saved = savePlanFile(fileName, doc_.plan().toData()) == OutputStatus::Written;
    } catch (const std::bad_alloc&) {
        saved = false; // out of memory is a failed save, the plan stays as it is
    }
    // A plan the user asked to save must not be lost without a word.
    if (!saved)
        showCritical("Die Bauliste konnte nicht gespeichert werden...");
    else
        rememberPlanFile(fileName);
}

// A load starts a fresh history. An item that is no entry stops it with the entries so far.
bool Session::LoadBauliste(const std::string& fileName, bool silent) {
    if (running_) return false;
    const LoadStop stop = loadPlanFile(fileName, doc_.plan());
    // Says which file did not load and, if `findProblem` can tell, why.
    const auto loadFailed = [&](const auto& findProblem) {
        std::string problem;
        try {
            problem = findProblem();
        } catch (const std::bad_alloc&) {
            problem = "Zu wenig Speicher.";
        }
        platform_.message(kLoadFailed, Simulation::kErrorTitle, MsgIcon::Critical,
                          "Datei: " + fileName + (problem.empty() ? std::string() : "\n" + problem));
    };
    if (stop == LoadStop::Damaged) {
        // The file is read once more, only to say which file and why.
        loadFailed([&] {
            std::string problem;
            readPlanFile(fileName, &problem);
            return problem;
        });
        return false;
    }
    doc_.forgetRun();
    doc_.labels().Timegone = ResultLabels::kNoDuration;
    doc_.labels().Deut = "0";
    doc_.labels().Kris = "500";
    doc_.labels().Met = "500";
    doc_.labels().ENergie = "0 / 0";
    showPlan();
    // The names toggle as the file holds it: clicked twice, as the controls always did.
    settings_.showDescTag = doc_.plan().settings().showDesc;
    cmd_ShowDesc_Click();
    cmd_ShowDesc_Click();
    doc_.startHistory();
    movedByOptimiser_.clear();
    if (stop == LoadStop::UnknownEntry) {
        // No run of a plan the file did not hold whole, and nothing of the plan before.
        doc_.schedule().clear();
        doc_.labels() = ResultLabels{};
        notify(ChangedAll);
        loadFailed([&] { return unknownEntryProblem(fileName); });
        return false;
    }
    title_ = std::string(kBaseTitle) + "      ( " + fileNamePart(fileName) + " )";
    rememberPlanFile(fileName);
    notify(ChangedAll);
    return Simulate(silent);
}

// ---- calendar ----

void Session::rememberPlanFile(const std::string& path) {
    planFileName_ = fileNamePart(path);
    planPath_ = path;
}

bool Session::isPlanFile(const std::string& path) const {
    return isSameFile(path, planPath_);
}

// The lead time of the alarm box while "Baustart-Alarm" is ticked; no alarm otherwise.
namespace {

// What the export wrote and where: "3 Termine in den Kalender geschrieben:" and the path.
std::string calendarWrittenMessage(const std::string& bytes, const std::string& path) {
    std::size_t events = 0;
    for (std::size_t at = bytes.find("BEGIN:VEVENT"); at != std::string::npos;
         at = bytes.find("BEGIN:VEVENT", at + 1))
        ++events;
    return std::to_string(events) + (events == 1 ? " Termin" : " Termine") +
           " in den Kalender geschrieben:\n" + path;
}

} // namespace

std::optional<std::int64_t> Session::calendarAlarmLead() const {
    if (!alarms_.bauWeckfunktion) return std::nullopt;
    const auto lead = parseWholeKey(alarms_.comb_Before);
    if (!lead || *lead < 0 || *lead > 2147483647) return std::nullopt;
    return lead;
}

void Session::mnu_KalenderExport_Click() {
    if (running_) return;
    runFollow();
    if (!lastOutcome()) {
        platform_.message("Es gibt noch keinen Zeitplan: bitte zuerst die Simulation starten...",
                          kCalendarTitle, MsgIcon::Information);
        return;
    }
    const bool withSleep = !doc_.lastPlan()->sleep.empty() &&
                           platform_.askYesNo("Die Schlafzeiten auch als Termine in den Kalender eintragen?",
                                              kCalendarTitle, MsgIcon::Question);
    const std::string name = platform_.chooseSaveFile(savesFolder(), kCalendarFilter);
    if (name.empty()) return;
    exportCalendar(name, calendarAlarmLead(), withSleep, platform_.nowUtc());
}

Session::CalendarExport Session::exportCalendar(const std::string& path,
                                                std::optional<std::int64_t> alarmLead, bool withSleep,
                                                DateTime stampUtc) {
    if (running_) return CalendarExport::Failed;
    runFollow();
    const RunOutcome* out = lastOutcome();
    if (!out) return CalendarExport::Failed;
    // The calendar is no plan: written over the plan it comes from, it would lose that plan.
    if (isPlanFile(path)) {
        showCritical(kCalendarOverPlan);
        return CalendarExport::Failed;
    }
    const CalendarFile file = runCalendar(*doc_.lastPlan(), *out, doc_.plan().previewUnits(), planFileName_,
                                          alarmLead, withSleep, stampUtc);
    if (file.events == 0) {
        platform_.message(kNothingBefore10000, kCalendarTitle, MsgIcon::Exclamation);
        return CalendarExport::NothingToWrite;
    }
    if (writeOutputFile(path, file.bytes) != OutputStatus::Written) {
        showCritical("Der Kalender konnte nicht gespeichert werden...");
        return CalendarExport::Failed;
    }
    platform_.message(calendarWrittenMessage(file.bytes, path), kCalendarTitle, MsgIcon::Information);
    if (file.leftOut > 0)
        platform_.message(leftOutMessage(file.leftOut), kCalendarTitle, MsgIcon::Exclamation);
    return CalendarExport::Written;
}

// ---- start-up and shutdown ----

// The switches as config.cfg held them at the start; their current state is written at shutdown.
void Session::readAlarmSwitches() {
    setBauWeckfunktion(config_.baulistenwecker());
    setSchlafzeitenwecker(config_.schlafzeitenwecker());
}

void Session::startup() {
    removeKilledSaves(folder_);
    alarms_.comb_Before = "10";
    sleep_.calendarDay = DateTime{platform_.now().secs / 86400 * 86400};
    sleep_.RefreshSchlafendzeit();
    config_.load();
    RefreshSkinList();
    setTodayInDateBoxes();
    doc_.startHistory(); // today's date is where the history begins, no step of it
    readAlarmSwitches();

    // One notice for the skin and all the rest: each notice of the pictures decodes them all.
    skins_.start(config_.skinOption(), config_.skinPath(), config_.webAddress());
    notify(ChangedAll);
    if (view_) view_->showWindow();

    if (config_.firstStart()) {
        const std::string basic = folder_.readPath("saves/basic.pwf");
        if (FileExists(basic)) {
            LoadBauliste(basic, false);
            if (folder_.mayRemove(basic)) deleteFileQuietly(basic);
        }
        config_.markFirstStartDone();
    }

    const std::string autosave = folder_.readPath("saves/autosave.pwf");
    if (!FileExists(autosave)) return;
    const std::string recover = config_.recover();
    const std::string always = config_.alwaysDoSo();
    auto loadAutosave = [&] {
        LoadBauliste(autosave, true);
        hidePanel(Panel::Einstellungen);
    };
    if (recover == "1" && always == "1") {
        loadAutosave();
    } else if (recover == "0" && always == "1") {
        // the user chose to start empty, once and for all
    } else if (always == "0") {
        const bool yes = platform_.askYesNo("Möchtest du die letzte Bauliste wiederherstellen?",
                                            "Wiederherstellen...", MsgIcon::Question);
        if (platform_.askYesNo("Bei jedem Start so verfahren?", "Wiederherstellen...", MsgIcon::Question))
            config_.rememberAlwaysDoSo();
        if (yes) loadAutosave();
        config_.rememberRecover(yes);
    }
}

void Session::shutdown() {
    try {
        config_.setSkin(skins_.inputs().option, skins_.rememberedPath(), skins_.inputs().txt_Pfad);
        config_.setAlarms(alarms_.bauWeckfunktion, alarms_.schlafzeitenwecker);
        if (windowPlace_) config_.setWindowPlace(*windowPlace_);
        config_.save();
    } catch (const std::bad_alloc&) {
        // the settings are lost, the plan must not be
    }
    try {
        // Silent, as at every exit; the plan is also written when the list is empty.
        writePlanFile(folder_.writePath("saves/autosave.pwf"), doc_.plan().toData());
    } catch (const std::bad_alloc&) {
        writeEmergencyAutosave();
    }
}

void Session::writeEmergencyAutosave() noexcept {
    try {
        writeFreshPlanFile(folder_.writePath("saves/autosave.pwf"), doc_.plan().toData());
    } catch (...) {
        // nothing left to try
    }
}

} // namespace pw
