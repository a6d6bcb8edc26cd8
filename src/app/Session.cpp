#include "app/Session.h"
#include "persist/Calendar.h"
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

#ifndef PLANWERK_SERVER
#define PLANWERK_SERVER "http://planwerk.invalid"
#endif
#ifndef PLANWERK_DONATE_HOST
#define PLANWERK_DONATE_HOST "https://payment.invalid"
#endif
#ifndef PLANWERK_DONATE_ACCOUNT
#define PLANWERK_DONATE_ACCOUNT "spenden@planwerk.invalid"
#endif
#ifndef PLANWERK_DONATE_ACCOUNT_FREE
#define PLANWERK_DONATE_ACCOUNT_FREE "spenden-frei@planwerk.invalid"
#endif
#ifndef PLANWERK_PROGRAMMER_1
#define PLANWERK_PROGRAMMER_1 "Das PlanWerk-Team"
#endif
#ifndef PLANWERK_PROGRAMMER_2
#define PLANWERK_PROGRAMMER_2 "und Mitwirkende"
#endif

namespace pw {
namespace {

constexpr const char* kErrorTitle = Simulation::kErrorTitle;
constexpr const char* kCalendarTitle = "Kalender-Export";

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

Session::BuildSettings Session::defaultBuildSettings() {
    return {PLANWERK_SERVER,         PLANWERK_DONATE_HOST,
            PLANWERK_DONATE_ACCOUNT, PLANWERK_DONATE_ACCOUNT_FREE,
            PLANWERK_PROGRAMMER_1,   PLANWERK_PROGRAMMER_2};
}

Session::Session(ProgramFolder folder, Platform& platform)
    : folder_(std::move(folder)), platform_(platform), units_(state_), skins_(folder_, platform),
      config_(folder_) {
    skins_.setDownloadStarted([this] { notify(ChangedSkinPanel); });
    for (Unit& u : units_)
        u.Init(0);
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

// ---- settings panel ----

void Session::setTempMax(const std::string& text) {
    if (running_) return;
    if (text == settings_.txt_TempMax) return; // an unchanged text raises no change
    settings_.txt_TempMax = text;
    onTempMaxChanged();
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
    // Previews (factor column, satellite tooltip) follow the temperature the next run will use.
    if (const auto t = Simulation::readTemperature(settings_.txt_TempMax)) state_.MaxTemperatur = *t;
    if (const auto v = parseUserNumber(settings_.txt_TempMax)) setTempMin(plainNumber(*v - 40));
}

void Session::onTempMinChanged() {
    if (const auto v = parseUserNumber(settings_.txt_TempMin)) setTempMax(plainNumber(*v + 40));
}

void Session::setDateBox(int which, const std::string& text) {
    if (running_) return;
    StartDateBoxes& b = settings_.dateBoxes;
    std::string* boxes[] = {&b.Tag, &b.Monat, &b.Jahr, &b.Stunden, &b.Minuten};
    if (which < 0 || which > 4) return;
    *boxes[which] = text;
    if (which <= 2) RefreshWeekday();
    notify(ChangedSettings);
}

std::optional<DateTime> Session::startMoment() const {
    const StartDateBoxes& b = settings_.dateBoxes;
    return parseDateTime(b.Tag + "." + b.Monat + "." + b.Jahr + " " + b.Stunden + ":" + b.Minuten + ":00");
}

void Session::RefreshWeekday() {
    const auto t = startMoment();
    settings_.weekday.caption = t ? weekdayShort(*t) + "." : "Err.";
    settings_.weekday.tooltip = t ? weekdayLong(*t) : "";
}

void Session::setKlickPuffer(int seconds) {
    if (running_) return;
    settings_.klickPuffer = std::clamp(seconds, 0, 600);
    settings_.LBL_KlickPuffer = FormatDauer(settings_.klickPuffer, "s", "mm:ss", "d");
    notify(ChangedSettings);
}

void Session::setSpeedfaktor(bool checked) {
    if (running_) return;
    settings_.speedfaktor = checked;
    state_.Speedfaktor = checked ? 2 : 1;
    notify(ChangedSettings);
}

void Session::cmd_ShowDesc_Click() {
    if (running_) return;
    const bool hidden = parseUserNumber(settings_.showDescTag).value_or(0.0) == 0.0;
    settings_.showDescTag = hidden ? "1" : "0";
    settings_.showDescCaption = hidden ? "EIN/aus" : "ein/AUS";
    settings_.namesVisible = hidden;
    notify(ChangedSettings);
}

void Session::setTodayInDateBoxes() {
    const CivilTime today = toCivil(platform_.now());
    settings_.dateBoxes.Jahr = std::to_string(today.year);
    settings_.dateBoxes.Monat = twoDigits(today.month);
    settings_.dateBoxes.Tag = twoDigits(today.day);
    RefreshWeekday();
}

// ---- build list ----

IconHint Session::iconHint(UnitId id) const {
    return CheckIcon(id, list_, units_);
}

bool Session::LV_Bauliste_DragDrop(UnitId id) {
    if (running_) return false;
    if (!list_.append(id, units_)) {
        showCritical("Die Bauliste ist voll...");
        return false;
    }
    optimiseUndo_.clear();
    notify(ChangedBuildList);
    return true;
}

void Session::Cmd_Undo_Click() {
    if (running_) return;
    optimiseUndo_.clear();
    list_.undo();
    notify(ChangedBuildList);
}

void Session::Cmd_Clear_Click() {
    if (running_) return;
    forgetRun();
    labels_.Timegone = ResultLabels::kNoDuration;
    optimiseUndo_.clear();
    list_.clear();
    labels_.Deut = "0";
    labels_.Kris = "500";
    labels_.Met = "500";
    labels_.ENergie = "0 / 0";
    notify(ChangedBuildList | ChangedResults);
}

void Session::Cmd_Simulate_Click() {
    if (running_) return;
    for (bool& v : panels_.visible)
        v = false;
    notify(ChangedPanels);
    Simulate(false);
}

std::optional<RunPlan> Session::runPlan() const {
    if (list_.empty()) return std::nullopt;
    const auto temperature = Simulation::readTemperature(settings_.txt_TempMax);
    const auto start = startMoment();
    if (!temperature || !start) return std::nullopt;
    RunPlan plan;
    plan.entries = list_.planEntries();
    plan.start = *start;
    plan.temperature = *temperature;
    plan.klickPuffer = settings_.klickPuffer;
    plan.speedX2 = settings_.speedfaktor;
    plan.sleep = sleep_.periods();
    plan.startState = startState_;
    return plan;
}

void Session::forgetRun() {
    haveRun_ = false;
}

bool Session::Simulate(bool silent) {
    if (running_) return false; // a message box while the report plays must not start another run
    const auto refused = [&](const char* text) {
        if (text) showCritical(text);
        notify(ChangedSchedule | ChangedResults | ChangedSettings);
        return false;
    };
    if (list_.empty()) return refused(silent ? nullptr : "Die Bauliste ist leer...");
    if (!Simulation::readTemperature(settings_.txt_TempMax))
        return refused("Keine gültige Temperatur eingegeben...");
    // The day and month boxes are padded even when the date they form is no date.
    const std::optional<DateTime> start = startMoment();
    PadZeros(settings_.dateBoxes.Tag, 2);
    PadZeros(settings_.dateBoxes.Monat, 2);
    if (!start) return refused("Kein gültiges Datum eingegeben...");
    RefreshWeekday();
    lastPlan_ = *runPlan();
    const RunInput in = lastPlan_.input();
    sim_.run(in, outcome_, RunOptions{true});
    haveRun_ = true;
    formatSchedule(in, outcome_, schedule_);
    labels_ = formatResults(outcome_.totals);
    notify(ChangedSchedule | ChangedResults | ChangedSettings);
    // The boxes open over the finished schedule; nothing may change while they are open.
    running_ = true;
    playRunMessages(runMessages(outcome_));
    running_ = false;
    return true;
}

void Session::playRunMessages(const std::vector<RunMessage>& messages) {
    if (!foldRunMessages_) {
        for (const RunMessage& m : messages) {
            if (m.beep)
                platform_.beep();
            else
                platform_.message(m.text, m.title, m.icon);
        }
        return;
    }
    // One box per title, in the order of first appearance, the repeats counted in it; the beeps
    // of one run sound once, where the first one came.
    struct Box {
        const RunMessage* first;
        std::size_t repeats;
    };
    std::vector<Box> boxes;
    std::vector<int> order; // -1 the beep, else an index into boxes
    for (const RunMessage& m : messages) {
        if (m.beep) {
            if (std::find(order.begin(), order.end(), -1) == order.end()) order.push_back(-1);
            continue;
        }
        const auto same =
            std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.first->title == m.title; });
        if (same != boxes.end()) {
            ++same->repeats;
            continue;
        }
        order.push_back(static_cast<int>(boxes.size()));
        boxes.push_back({&m, 0});
    }
    for (int i : order) {
        if (i < 0) {
            platform_.beep();
            continue;
        }
        const Box& b = boxes[static_cast<std::size_t>(i)];
        std::string text = b.first->text;
        if (b.repeats > 0)
            text += "\n\n… und " + std::to_string(b.repeats) + " weitere Meldungen dieser Art.";
        platform_.message(text, b.first->title, b.first->icon);
    }
}

// ---- optimiser ----

bool Session::replayOrder(const std::vector<std::string>& tags) {
    Cmd_Clear_Click();
    for (const std::string& tag : tags) {
        if (const auto id = unitByCode(tag))
            list_.append(*id, units_);
        else
            list_.appendEvent(tag, units_);
    }
    notify(ChangedBuildList);
    return Simulate(false);
}

bool Session::acceptOptimisedOrder(const std::vector<PlanEntry>& entries) {
    if (running_) return false;
    std::vector<std::string> tags;
    tags.reserve(entries.size());
    for (const PlanEntry& e : entries)
        tags.push_back(tagOf(e));
    std::vector<std::string> before = list_.tags();
    // Only a new order of the same entries is accepted.
    std::vector<std::string> a = tags, b = before;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return false;
    const bool ok = replayOrder(tags);
    optimiseUndo_ = std::move(before);
    notify(ChangedBuildList);
    return ok;
}

bool Session::undoOptimisation() {
    if (running_ || optimiseUndo_.empty()) return false;
    const std::vector<std::string> tags = std::move(optimiseUndo_);
    optimiseUndo_.clear();
    return replayOrder(tags);
}

// ---- start state ----

void Session::setStartState(const StartState& start) {
    if (running_) return;
    startState_ = start;
    list_.setStartState(startState_, units_);
    notify(ChangedBuildList);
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
    if (!list_.appendEvent(tag, units_)) {
        showCritical("Die Bauliste ist voll...");
        return;
    }
    optimiseUndo_.clear();
    notify(ChangedBuildList);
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
    if (const auto error = sleep_.addPeriod()) showCritical(*error);
    notify(ChangedSleep);
}

void Session::selectSleepRow(int index) {
    if (running_) return;
    sleep_.selected = (index >= 0 && index < static_cast<int>(sleep_.rows().size())) ? index : -1;
    notify(ChangedSleep);
}

void Session::Cmd_RemoveSchlafzeit_Click() {
    if (running_) return;
    sleep_.removeSelected();
    notify(ChangedSleep);
}

void Session::Cmd_ClearSchlafzeiten_Click() {
    if (running_) return;
    if (platform_.askYesNo("Wirklich alle löschen ?", Simulation::kProgramName, MsgIcon::None))
        sleep_.clearAll();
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

void Session::mnu_DateiNeu_Click() {
    if (running_) return;
    labels_.Timegone2 = ResultLabels::kNoDuration;
    labels_.Punkte = "0";
    schedule_.clear();
    // A text that is no temperature keeps the previous one.
    if (const auto t = Simulation::readTemperature(settings_.txt_TempMax)) state_.MaxTemperatur = *t;
    setStartState(StartState{});
    planFileName_.clear();
    Cmd_Clear_Click();
    panels_.visible[static_cast<std::size_t>(Panel::Einstellungen)] = true;
    panels_.z[static_cast<std::size_t>(Panel::Einstellungen)] = ++zCounter_;
    panels_.visible[static_cast<std::size_t>(Panel::Sleep)] = false;
    panels_.visible[static_cast<std::size_t>(Panel::Skin)] = false;
    setTodayInDateBoxes();
    readAlarmSwitches();
    notify(ChangedAll);
}

PlanData Session::currentPlan() const {
    PlanData plan;
    plan.klickPuffer = settings_.klickPuffer;
    plan.uniStartZeitTag = settings_.dateBoxes.Tag;
    plan.uniStartZeitMonat = settings_.dateBoxes.Monat;
    plan.uniStartZeitJahr = settings_.dateBoxes.Jahr;
    plan.uniStartZeitStunden = settings_.dateBoxes.Stunden;
    plan.uniStartZeitMinuten = settings_.dateBoxes.Minuten;
    plan.tempMax = settings_.txt_TempMax;
    plan.showDesc = settings_.showDescTag;
    plan.speedfaktorX2 = settings_.speedfaktor;
    plan.items = list_.tags();
    plan.sleepRows = sleep_.rows();
    plan.startState = startState_;
    return plan;
}

void Session::SaveBauliste(const std::string& fileName) {
    if (running_) return;
    bool saved = false;
    try {
        saved = writePlanFile(fileName, currentPlan());
    } catch (const std::bad_alloc&) {
        saved = false; // out of memory is a failed save, the plan stays as it is
    }
    // A plan the user asked to save must not be lost without a word.
    if (!saved)
        showCritical("Die Bauliste konnte nicht gespeichert werden...");
    else
        planFileName_ = fileNamePart(fileName);
}

bool Session::LoadBauliste(const std::string& fileName, bool silent) {
    if (running_) return false;
    // The whole file is checked first: a damaged one leaves the current plan as it is, and so
    // does running out of memory while reading it.
    std::optional<PlanData> plan;
    try {
        plan = readPlanFile(fileName);
    } catch (const std::bad_alloc&) {
        plan.reset();
    }
    if (!plan) {
        showCritical("Die Bauliste konnte nicht geladen werden...");
        return false;
    }
    Cmd_Clear_Click();
    setStartState(plan->startState);
    setSpeedfaktor(plan->speedfaktorX2);
    setKlickPuffer(plan->klickPuffer);
    setDateBox(0, plan->uniStartZeitTag);
    setDateBox(1, plan->uniStartZeitMonat);
    setDateBox(2, plan->uniStartZeitJahr);
    setDateBox(3, plan->uniStartZeitStunden);
    setDateBox(4, plan->uniStartZeitMinuten);
    setTempMax(plan->tempMax);
    settings_.showDescTag = plan->showDesc;
    cmd_ShowDesc_Click();
    cmd_ShowDesc_Click();
    sleep_.setRows(plan->sleepRows);
    for (const std::string& item : plan->items) {
        if (const auto id = unitByCode(item)) {
            list_.append(*id, units_);
        } else if (item.compare(0, 2, "GX") == 0) {
            list_.appendEvent(item, units_);
        } else {
            notify(ChangedAll);
            showCritical("Die Bauliste konnte nicht geladen werden...");
            return false;
        }
    }
    title_ = std::string(kBaseTitle) + "      ( " + fileNamePart(fileName) + " )";
    planFileName_ = fileNamePart(fileName);
    notify(ChangedAll);
    return Simulate(silent);
}

// ---- calendar ----

std::optional<std::int64_t> Session::calendarAlarmLead() const {
    const auto lead = parseWholeKey(alarms_.comb_Before);
    if (!lead || *lead < 0 || *lead > 2147483647) return std::nullopt;
    return lead;
}

void Session::mnu_KalenderExport_Click() {
    if (running_) return;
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

bool Session::exportCalendar(const std::string& path, std::optional<std::int64_t> alarmLead, bool withSleep,
                             DateTime stampUtc) {
    if (running_) return false;
    const RunOutcome* out = lastOutcome();
    if (!out) return false;
    CalendarPlan plan;
    plan.planName = planFileName_;
    plan.clicks = calendarClicks(lastPlan_.input(), *out, units_);
    if (withSleep) plan.sleepPeriods = lastPlan_.sleep.periods();
    plan.alarmLead = alarmLead;
    plan.stampUtc = stampUtc;
    const CalendarFile file = makeCalendar(plan);
    if (!writeFileAtomically(path, file.bytes)) {
        showCritical("Der Kalender konnte nicht gespeichert werden...");
        return false;
    }
    if (file.leftOut > 0)
        platform_.message(leftOutMessage(file.leftOut), kCalendarTitle, MsgIcon::Exclamation);
    return true;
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
        writePlanFile(folder_.writePath("saves/autosave.pwf"), currentPlan());
    } catch (const std::bad_alloc&) {
        writeEmergencyAutosave();
    }
}

void Session::writeEmergencyAutosave() noexcept {
    try {
        writeFreshPlanFile(folder_.writePath("saves/autosave.pwf"), currentPlan());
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
    for (const ScheduleLine& line : schedule_.lines)
        if (line.moment == target) PlayAlert();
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
    if (running_) return;
    const BuildSettings& b = buildSettings();
    const std::optional<std::string> fetched = platform_.fetchText(b.server + "/planwerkversion.txt");
    if (!fetched) {
        showCritical("Die Versions-Datei konnte nicht geladen werden...");
        return;
    }
    const std::string local = kVersion;
    const std::string tail =
        "\nMöglicherweise habe ich aber auch nur vergessen die Versions-Datei auf dem Server zu "
        "ändern...\n\nHersteller-Homepage aufrufen ?";
    const std::string text =
        *fetched == local
            ? "Deine Version (v" + local + ") scheint die aktuelle zu sein!" + tail
            : "Deine Version (v" + local + ") scheint NICHT die aktuelle (v" + *fetched + ")zu sein!" + tail;
    if (platform_.askYesNo(text, "Version-Check...", MsgIcon::Information))
        platform_.openUrl(b.server + "/modules.php?name=Downloads&d_op=viewdownload&cid=9");
}

void Session::openHomepage() {
    if (!running_) platform_.openUrl(buildSettings().server);
}

std::string Session::donationUrl(const std::string& amount) const {
    const BuildSettings& b = buildSettings();
    auto encode = [](const std::string& s) {
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (unsigned char c : s) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    };
    const bool free = amount.empty();
    std::string url = b.donateHost + "/cgi-bin/webscr?cmd=_xclick&business=" +
                      encode(free ? b.donateAccountFree : b.donateAccount) +
                      "&item_name=Spende%20f%c3%bcr%20das%20PlanWerk%2dProjekt";
    if (!free) url += "&amount=" + amount;
    url += "&no_shipping=1";
    if (free) url += "&no_note=1";
    url += "&cn=Optionales%20%2d%2d%3eSpenderliste&tax=0&currency_code=EUR&lc=DE&bn=PP%2dDonationsBF&charset="
           "UTF%2d8";
    return url;
}

void Session::openDonation(const std::string& amount) {
    if (!running_) platform_.openUrl(donationUrl(amount));
}

} // namespace pw
