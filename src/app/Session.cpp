#include "app/Session.h"
#include "app/PlanRun.h"
#include "optimise/Optimiser.h"
#include "persist/PlanFile.h"
#include "util/AtomicFile.h"
#include "util/Budgets.h"
#include "util/Nuetzliches.h"
#include "util/Numeric.h"
#include "util/Text.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

namespace pw {
namespace {

constexpr const char* kErrorTitle = Simulation::kErrorTitle;
constexpr const char* kCalendarTitle = "Kalender-Export";
constexpr const char* kCalendarOverPlan =
    "Der Kalender kann nicht in die Datei der Bauliste geschrieben werden, die Bauliste ginge verloren...";

// A number as a plain decimal text with a decimal comma (up to 15 significant digits).
std::string plainNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return PadZeros(s, 2);
}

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

Session::Session(ProgramFolder folder, Platform& platform)
    : folder_(std::move(folder)), platform_(platform), skins_(folder_, platform), config_(folder_) {
    skins_.setDownloadStarted([this] { notify(ChangedSkinPanel); });
    history_.reset(plan_.snapshot());
}

void Session::notify(unsigned changes) {
    if (view_) view_->sessionChanged(changes);
}

void Session::showCritical(const std::string& text) {
    platform_.message(text, kErrorTitle, MsgIcon::Critical);
}

// The dialogs open where plans can be saved: the per-user folder of an installation for all users.
std::string Session::savesFolder() const {
    return folder_.writableFolder("saves");
}

// ---- the plan's steps and the results that follow them ----

void Session::step(const std::string& name, const std::string& key) {
    history_.record(name, plan_.snapshot(&history_.current()), key);
    followPlan();
    notify(ChangedHistory);
}

void Session::forgetRun() {
    haveRun_ = false;
}

void Session::followPlan() {
    forgetRun();
    followPending_ = false;
    if (plan_.check() == RunStop::None && plan_.size() <= kFollowAtOnce) {
        runFollow();
        return;
    }
    // Until the run has been made (or when the plan cannot run) nothing of another plan shows.
    followPending_ = plan_.check() == RunStop::None;
    schedule_.clear();
    labels_ = ResultLabels{};
    notify(ChangedSchedule | ChangedResults | ChangedFollow);
}

void Session::runFollow() {
    if (running_) return;
    followPending_ = false;
    const std::optional<RunPlan> plan = plan_.runPlan();
    if (!plan) return;
    lastPlan_ = *plan;
    const RunInput in = lastPlan_.input();
    sim_.run(in, outcome_, RunOptions{true});
    haveRun_ = true;
    formatSchedule(in, outcome_, schedule_);
    labels_ = formatResults(outcome_.totals);
    notify(ChangedSchedule | ChangedResults | ChangedFollow);
}

std::string Session::undoText() const {
    return canUndo() ? "Rückgängig: " + history_.undoName() : "Rückgängig";
}

std::string Session::redoText() const {
    return canRedo() ? "Wiederholen: " + history_.redoName() : "Wiederholen";
}

void Session::undo() {
    if (!canUndo()) return;
    plan_.restore(history_.undo());
    showPlan();
    followPlan();
    notify(ChangedBuildList | ChangedSettings | ChangedSleep | ChangedHistory);
}

void Session::redo() {
    if (!canRedo()) return;
    plan_.restore(history_.redo());
    showPlan();
    followPlan();
    notify(ChangedBuildList | ChangedSettings | ChangedSleep | ChangedHistory);
}

void Session::showPlan() {
    const PlanSettings& p = plan_.settings();
    settings_.dateBoxes = p.dateBoxes;
    settings_.klickPuffer = p.klickPuffer;
    settings_.LBL_KlickPuffer = FormatDauer(p.klickPuffer, "s", "mm:ss", "d");
    settings_.speedfaktor = p.speedX2;
    RefreshWeekday();
    if (settings_.txt_TempMax != p.tempMax) {
        settings_.txt_TempMax = p.tempMax;
        if (const auto v = parseUserNumber(p.tempMax)) settings_.txt_TempMin = plainNumber(*v - 40);
    }
    sleep_.setRows(plan_.sleepRows());
    editRefusal_.clear();
}

// ---- settings panel ----

void Session::setTempMax(const std::string& text) {
    if (running_) return;
    if (text == settings_.txt_TempMax) return; // an unchanged text raises no change
    settings_.txt_TempMax = text;
    plan_.setTempMax(text);
    onTempMaxChanged();
    step("Temperatur ändern", "temperature");
    notify(ChangedSettings);
}

void Session::setTempMin(const std::string& text) {
    if (running_) return;
    if (text == settings_.txt_TempMin) return;
    settings_.txt_TempMin = text;
    onTempMinChanged();
    notify(ChangedSettings);
}

void Session::onTempMaxChanged() {
    if (const auto v = parseUserNumber(settings_.txt_TempMax)) setTempMin(plainNumber(*v - 40));
}

void Session::onTempMinChanged() {
    if (const auto v = parseUserNumber(settings_.txt_TempMin)) setTempMax(plainNumber(*v + 40));
}

void Session::setDateBox(int which, const std::string& text) {
    if (running_) return;
    if (which < 0 || which > 4) return;
    plan_.setDateBox(which, text);
    settings_.dateBoxes = plan_.settings().dateBoxes;
    if (which <= 2) RefreshWeekday();
    step("Startzeit ändern", "date" + std::to_string(which));
    notify(ChangedSettings);
}

std::optional<DateTime> Session::startMoment() const {
    return plan_.startMoment();
}

void Session::RefreshWeekday() {
    const auto t = startMoment();
    settings_.weekday.caption = t ? weekdayShort(*t) + "." : "Err.";
    settings_.weekday.tooltip = t ? weekdayLong(*t) : "";
}

void Session::setKlickPuffer(int seconds) {
    if (running_) return;
    plan_.setKlickPuffer(seconds);
    settings_.klickPuffer = plan_.settings().klickPuffer;
    settings_.LBL_KlickPuffer = FormatDauer(settings_.klickPuffer, "s", "mm:ss", "d");
    step("Klick-Puffer ändern", "klickpuffer");
    notify(ChangedSettings);
}

void Session::setSpeedfaktor(bool checked) {
    if (running_) return;
    settings_.speedfaktor = checked;
    plan_.setSpeedX2(checked);
    step("Speedfaktor ändern");
    notify(ChangedSettings);
}

// The names toggle is saved with the plan but is the view's preference, no step of the plan.
void Session::cmd_ShowDesc_Click() {
    if (running_) return;
    const bool hidden = parseUserNumber(settings_.showDescTag).value_or(0.0) == 0.0;
    settings_.showDescTag = hidden ? "1" : "0";
    settings_.showDescCaption = hidden ? "EIN/aus" : "ein/AUS";
    settings_.namesVisible = hidden;
    plan_.setShowDesc(settings_.showDescTag);
    notify(ChangedSettings);
}

void Session::setTodayInDateBoxes() {
    const CivilTime today = toCivil(platform_.now());
    plan_.setDateBox(2, std::to_string(today.year));
    plan_.setDateBox(1, twoDigits(today.month));
    plan_.setDateBox(0, twoDigits(today.day));
    settings_.dateBoxes = plan_.settings().dateBoxes;
    RefreshWeekday();
}

// ---- build list ----

IconHint Session::iconHint(UnitId id) const {
    return CheckIcon(id, plan_.list(), plan_.previewUnits());
}

std::string Session::entryName(std::size_t pos) const {
    const std::vector<PlanEntry>& e = plan_.entries();
    if (pos >= e.size()) return {};
    return e[pos].isUnit() ? unitDisplayName(e[pos].unit) : "Produktionsänderung";
}

bool Session::applyEdit(const EditResult& result, const std::string& name) {
    editRefusal_ = result.refusal;
    if (!result) {
        notify(ChangedHistory);
        return false;
    }
    step(name);
    notify(ChangedBuildList);
    return true;
}

bool Session::LV_Bauliste_DragDrop(UnitId id) {
    if (running_) return false;
    const EditResult r = plan_.append(id);
    if (!r) {
        showCritical(r.refusal);
        return false;
    }
    return applyEdit(r, unitDisplayName(id) + " hinzufügen");
}

bool Session::insertUnit(std::size_t pos, UnitId id) {
    if (running_) return false;
    if (pos >= plan_.size()) return LV_Bauliste_DragDrop(id);
    return applyEdit(plan_.insert(pos, PlanEntry::ofUnit(id)), unitDisplayName(id) + " einfügen");
}

bool Session::removeEntries(const std::vector<std::size_t>& positions) {
    if (running_) return false;
    std::size_t valid = 0;
    for (std::size_t p : positions)
        valid += p < plan_.size();
    const std::string name =
        valid == 1 ? entryName(*std::min_element(positions.begin(), positions.end())) + " entfernen"
                   : std::to_string(valid) + " Einträge entfernen";
    return applyEdit(plan_.remove(positions), name);
}

bool Session::moveEntry(std::size_t from, std::size_t to) {
    if (running_) return false;
    const std::string name = entryName(from) + " verschieben";
    return applyEdit(plan_.move(from, to), name);
}

void Session::Cmd_Undo_Click() {
    if (running_ || plan_.empty()) return;
    const std::string name = entryName(plan_.size() - 1) + " entfernen";
    plan_.undoLast();
    applyEdit(EditResult{true, {}}, name);
}

void Session::clearList() {
    forgetRun();
    plan_.clear();
    labels_.Timegone = ResultLabels::kNoDuration;
    labels_.Deut = "0";
    labels_.Kris = "500";
    labels_.Met = "500";
    labels_.ENergie = "0 / 0";
}

void Session::Cmd_Clear_Click() {
    if (running_) return;
    clearList();
    notify(ChangedBuildList | ChangedResults);
    step("Bauliste leeren");
}

void Session::Cmd_Simulate_Click() {
    if (running_) return;
    for (bool& v : panels_.visible)
        v = false;
    notify(ChangedPanels);
    Simulate(false);
}

std::optional<RunPlan> Session::runPlan() const {
    return plan_.runPlan();
}

bool Session::Simulate(bool silent) {
    if (running_) return false; // a message box while the report plays must not start another run
    const RunStop stop = plan_.check();
    // The day and month boxes are padded even when the date they form is no date.
    if (stop == RunStop::Date || stop == RunStop::None) {
        plan_.padDateBoxes();
        settings_.dateBoxes = plan_.settings().dateBoxes;
    }
    if (stop != RunStop::None) {
        if (!(silent && stop == RunStop::EmptyList)) showCritical(runStopMessage(stop));
        notify(ChangedSchedule | ChangedResults | ChangedSettings);
        return false;
    }
    RefreshWeekday();
    runFollow();
    alarmMoments_.clear();
    for (const ScheduleLine& line : schedule_.lines)
        alarmMoments_.push_back(line.moment);
    notify(ChangedSettings);
    // The boxes open over the finished schedule; nothing may change while they are open.
    running_ = true;
    playRunMessages(runMessages(outcome_));
    running_ = false;
    return true;
}

void Session::playRunMessages(const std::vector<RunMessage>& messages) {
    for (const RunMessage& m : foldRunMessages_ ? foldRunMessages(messages) : messages) {
        if (m.beep)
            platform_.beep();
        else
            platform_.message(m.text, m.title, m.icon);
    }
}

// ---- optimiser ----

bool Session::acceptOptimisedOrder(const std::vector<PlanEntry>& entries) {
    if (running_) return false;
    if (!applyEdit(plan_.replaceOrder(entries), kOptimiseStep)) return false;
    return Simulate(false);
}

bool Session::undoOptimisation() {
    if (!canUndoOptimisation()) return false;
    undo();
    return Simulate(false);
}

// ---- start state ----

void Session::setStartState(const StartState& start) {
    if (running_) return;
    plan_.setStartState(start);
    notify(ChangedBuildList);
    step("Startzustand ändern");
}

bool Session::applyStartStateForm(const StartStateForm& form) {
    if (running_) return false;
    auto read = readStartStateForm(form);
    if (const auto* error = std::get_if<std::string>(&read)) {
        platform_.message(*error, "Startzustand", MsgIcon::Exclamation);
        return false;
    }
    setStartState(std::get<StartState>(read));
    return true;
}

// ---- special events ----

void Session::setFactorStep(int which, int value) {
    if (running_) return;
    static const char* words[] = {"Metallmine: ", "Kristallmine: ", "Deutmine: "};
    if (which < 0 || which > 2) return;
    special_.steps[which] = std::clamp(value, 0, 10);
    special_.labels[which] = words[which] + std::to_string(special_.steps[which] * 10) + "%";
    notify(ChangedSpecial);
}

void Session::Cmd_AddProdaenderungsevent_Click() {
    if (running_) return;
    const auto& s = special_.steps;
    const std::string tag =
        "GX:" + std::to_string(s[0]) + ":" + std::to_string(s[1]) + ":" + std::to_string(s[2]);
    const EditResult r = plan_.appendEvent(tag);
    if (!r) {
        showCritical(r.refusal);
        return;
    }
    applyEdit(r, "Produktionsänderung hinzufügen");
}

// ---- panels ----

void Session::togglePanel(Panel p) {
    if (running_) return;
    const auto i = static_cast<std::size_t>(p);
    panels_.visible[i] = !panels_.visible[i];
    panels_.z[i] = ++zCounter_;
    switch (p) {
    case Panel::Einstellungen:
        break;
    case Panel::Special:
        panels_.visible[static_cast<std::size_t>(Panel::Skin)] = false;
        RefreshSkinList();
        panels_.visible[static_cast<std::size_t>(Panel::Sleep)] = false;
        break;
    case Panel::Sleep:
        panels_.visible[static_cast<std::size_t>(Panel::Special)] = false;
        panels_.visible[static_cast<std::size_t>(Panel::Skin)] = false;
        sleep_.RefreshSchlafendzeit();
        break;
    case Panel::Skin:
        panels_.visible[static_cast<std::size_t>(Panel::Special)] = false;
        RefreshSkinList();
        panels_.visible[static_cast<std::size_t>(Panel::Sleep)] = false;
        break;
    }
    notify(ChangedPanels | ChangedSleep | ChangedSkinPanel);
}

void Session::hidePanel(Panel p) {
    if (running_) return;
    panels_.visible[static_cast<std::size_t>(p)] = false;
    notify(ChangedPanels);
}

// ---- sleep editor ----

void Session::setSleepDay(DateTime day) {
    if (running_) return;
    sleep_.calendarDay = day;
    sleep_.RefreshSchlafendzeit();
    notify(ChangedSleep);
}

void Session::setSleepInput(int which, const std::string& text) {
    if (running_) return;
    std::string* boxes[] = {&sleep_.startHours, &sleep_.startMinutes, &sleep_.durationHours,
                            &sleep_.durationMinutes};
    if (which < 0 || which > 3) return;
    *boxes[which] = text;
    sleep_.RefreshSchlafendzeit();
    notify(ChangedSleep);
}

void Session::Cmd_AddSchlafzeit_Click() {
    if (running_) return;
    if (const auto error = sleep_.addPeriod()) {
        showCritical(*error);
    } else {
        plan_.setSleepRows(sleep_.rows());
        step("Schlafzeit hinzufügen");
    }
    notify(ChangedSleep);
}

void Session::selectSleepRow(int index) {
    if (running_) return;
    sleep_.selected = (index >= 0 && index < static_cast<int>(sleep_.rows().size())) ? index : -1;
    notify(ChangedSleep);
}

void Session::Cmd_RemoveSchlafzeit_Click() {
    if (running_) return;
    const std::size_t before = sleep_.rows().size();
    sleep_.removeSelected();
    if (sleep_.rows().size() != before) {
        plan_.setSleepRows(sleep_.rows());
        step("Schlafzeit entfernen");
    }
    notify(ChangedSleep);
}

void Session::Cmd_ClearSchlafzeiten_Click() {
    if (running_) return;
    if (platform_.askYesNo("Wirklich alle löschen ?", Simulation::kProgramName, MsgIcon::None) &&
        !sleep_.rows().empty()) {
        sleep_.clearAll();
        plan_.setSleepRows(sleep_.rows());
        step("Schlafzeiten leeren");
    }
    notify(ChangedSleep);
}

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
    labels_.Timegone2 = ResultLabels::kNoDuration;
    labels_.Punkte = "0";
    schedule_.clear();
    plan_.setStartState(StartState{});
    plan_.setTargets({});
    planFileName_.clear();
    planPath_.clear();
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
        saved = savePlanFile(fileName, plan_.toData()) == OutputStatus::Written;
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
    const LoadStop stop = loadPlanFile(fileName, plan_);
    if (stop == LoadStop::Damaged) {
        showCritical(kLoadFailed);
        return false;
    }
    forgetRun();
    labels_.Timegone = ResultLabels::kNoDuration;
    labels_.Deut = "0";
    labels_.Kris = "500";
    labels_.Met = "500";
    labels_.ENergie = "0 / 0";
    showPlan();
    // The names toggle as the file holds it: clicked twice, as the controls always did.
    settings_.showDescTag = plan_.settings().showDesc;
    cmd_ShowDesc_Click();
    cmd_ShowDesc_Click();
    history_.reset(plan_.snapshot());
    if (stop == LoadStop::UnknownEntry) {
        // No run of a plan the file did not hold whole, and nothing of the plan before.
        schedule_.clear();
        labels_ = ResultLabels{};
        notify(ChangedAll);
        showCritical(kLoadFailed);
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
    if (followPending_) runFollow();
    if (!lastOutcome()) {
        platform_.message("Es gibt noch keinen Zeitplan: bitte zuerst die Simulation starten...",
                          kCalendarTitle, MsgIcon::Information);
        return;
    }
    const bool withSleep = !lastPlan_.sleep.empty() &&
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
    if (followPending_) runFollow();
    const RunOutcome* out = lastOutcome();
    if (!out) return CalendarExport::Failed;
    // The calendar is no plan: written over the plan it comes from, it would lose that plan.
    if (isPlanFile(path)) {
        showCritical(kCalendarOverPlan);
        return CalendarExport::Failed;
    }
    const CalendarFile file =
        runCalendar(lastPlan_, *out, plan_.previewUnits(), planFileName_, alarmLead, withSleep, stampUtc);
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
    readAlarmSwitches();

    notify(skins_.start(config_.skinOption(), config_.skinPath(), config_.webAddress()));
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
        writePlanFile(folder_.writePath("saves/autosave.pwf"), plan_.toData());
    } catch (const std::bad_alloc&) {
        writeEmergencyAutosave();
    }
}

void Session::writeEmergencyAutosave() noexcept {
    try {
        writeFreshPlanFile(folder_.writePath("saves/autosave.pwf"), plan_.toData());
    } catch (...) {
        // nothing left to try
    }
}

// ---- skins ----

void Session::selectSkinOption(SkinOption option) {
    if (running_) return;
    notify(skins_.select(option));
}

void Session::setSkinChoice(const std::string& text) {
    if (running_) return;
    notify(skins_.setChoice(text));
}

void Session::setSkinAddress(const std::string& text) {
    if (running_) return;
    notify(skins_.setAddress(text));
}

void Session::Cmd_ApplySkin_Click() {
    if (skins_.inputs().downloading || running_) return;
    const unsigned changes = skins_.apply();
    hidePanel(Panel::Skin);
    notify(changes);
}

void Session::cancelSkinDownload() {
    notify(skins_.cancelDownload());
}

void Session::RefreshSkinList() {
    notify(skins_.refreshList());
}

void Session::LoadSkin(SkinOption option, const std::string& path) {
    notify(skins_.load(option, path));
}

// ---- alarms ----

void Session::setBauWeckfunktion(bool checked) {
    if (running_) return;
    alarms_.bauWeckfunktion = checked;
    notify(ChangedAlarms);
}

void Session::setSchlafzeitenwecker(bool checked) {
    if (running_) return;
    alarms_.schlafzeitenwecker = checked;
    notify(ChangedAlarms);
}

bool Session::acceptLeadTimeKey(char32_t ch) {
    return (ch >= U'0' && ch <= U'9') || ch == 8 || ch == 127;
}

void Session::setLeadTime(const std::string& text) {
    if (running_) return;
    alarms_.comb_Before = text;
    notify(ChangedAlarms);
}

void Session::tickBauWeckfunktion() {
    if (running_ || !alarms_.bauWeckfunktion) return;
    // An empty lead time, or one beyond any sensible range, rings nothing.
    const auto lead = parseWholeKey(alarms_.comb_Before);
    if (!lead || *lead < 0 || *lead > 2147483647) return;
    const DateTime target = platform_.now().plusSeconds(*lead);
    for (const DateTime& moment : alarmMoments_)
        if (moment == target) PlayAlert();
}

void Session::tickSchlafweckfunktion() {
    if (running_ || !alarms_.schlafzeitenwecker) return;
    const DateTime target = platform_.now().plusSeconds(60);
    for (const cSchlafzeit& period : sleep_.periods().periods())
        if (period.Endzeit == target) PlayAlert();
}

void Session::PlayAlert() {
    platform_.playSound(config_.alertSound(folder_.programPath("mfx/alert.wav")));
}

// ---- Info menu ----

void Session::mnu_UpdateCheck_Click() {
    if (!running_) checkForUpdate(platform_, build_, kVersion);
}

void Session::openHomepage() {
    if (!running_) platform_.openUrl(buildSettings().server);
}

void Session::openDonation(const std::string& amount) {
    if (!running_) platform_.openUrl(donationUrl(amount));
}

} // namespace pw
