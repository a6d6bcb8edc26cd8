/*
 * Carries out the user's operations on the plan held in doc_. A command that edits the plan is
 * dropped while running_ is set; otherwise it changes the plan, has doc_ record the history step
 * and tells the view through change bits what to redraw. settings_ mirrors the plan's settings for
 * the window, and showPlan brings it back in line after an undo or redo. Simulate is the run with
 * messages: it checks the plan, runs it, copies the alarm moments and plays the boxes with
 * running_ set, so that commands arriving meanwhile have no effect.
 */
#include "app/Session.h"
#include "app/ClockCap.h"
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

// A number as a plain decimal text with a decimal comma (up to 15 significant digits).
std::string plainNumber(double v) {
    char buf[64];
    // %.15g drops trailing zeros, so a maximum of 11 gives the minimum "-29" and one of 11.5 gives
    // "-28,5".
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return PadZeros(s, 2);
}

} // namespace

// skins_ and config_ take the member folder_, not the parameter, which has been moved from by
// then. This relies on folder_ being declared before them.
Session::Session(ProgramFolder folder, Platform& platform)
    : folder_(std::move(folder)), platform_(platform), skins_(folder_, platform), config_(folder_) {
    // The callback holds this, which stays valid because a session can be neither copied nor
    // moved.
    skins_.setDownloadStarted([this] { notify(ChangedSkinPanel); });
    doc_.startHistory();
}

void Session::notify(unsigned changes) {
    if (view_) view_->sessionChanged(changes);
}

void Session::showCritical(const std::string& text) {
    platform_.message(text, Simulation::kErrorTitle, MsgIcon::Critical);
}

// The dialogs open where plans can be saved: the per-user folder of an installation for all users.
std::string Session::savesFolder() const {
    return folder_.writableFolder("saves");
}

// ---- the plan's steps and the results that follow them ----

// Every command that changed the plan ends here.
void Session::step(const std::string& name, const std::string& key) {
    movedByOptimiser_.clear(); // the marks last until the next edit
    doc_.step(name, key);
    notify(kPlanChanges);
}

void Session::runFollow() {
    // With nothing pending the call does nothing, so the view may ask at any time. Unlike
    // Simulate, this run shows no messages and leaves alarmMoments_ alone.
    if (running_ || !doc_.followPending()) return;
    doc_.runNow();
    notify(kPlanChanges);
}

std::string Session::undoText() const {
    return canUndo() ? "Rückgängig: " + doc_.history().undoName() : "Rückgängig";
}

std::string Session::redoText() const {
    return canRedo() ? "Wiederholen: " + doc_.history().redoName() : "Wiederholen";
}

void Session::undo() {
    // canUndo() is also false while running_ is set, so it serves as the running check here.
    if (!canUndo()) return;
    movedByOptimiser_.clear();
    doc_.undo();
    showPlan();
    notify(kPlanChanges | ChangedSettings | ChangedSleep);
}

void Session::redo() {
    if (!canRedo()) return;
    movedByOptimiser_.clear();
    doc_.redo();
    showPlan();
    notify(kPlanChanges | ChangedSettings | ChangedSleep);
}

void Session::showPlan() {
    // The window's copies are written directly: the setters would record a new history step for
    // each value and so spoil the undo or redo in progress.
    const PlanSettings& p = doc_.plan().settings();
    settings_.dateBoxes = p.dateBoxes;
    settings_.klickPuffer = p.klickPuffer;
    settings_.LBL_KlickPuffer = FormatDauer(p.klickPuffer, "s", "mm:ss", "d");
    settings_.speedfaktor = p.speedX2;
    RefreshWeekday();
    // The plan holds only the maximum; the minimum is derived as 40 below it. It is left alone
    // when the maximum is unchanged or is no number.
    if (settings_.txt_TempMax != p.tempMax) {
        settings_.txt_TempMax = p.tempMax;
        if (const auto v = parseUserNumber(p.tempMax)) settings_.txt_TempMin = plainNumber(*v - 40);
    }
    sleep_.setRows(doc_.plan().sleepRows());
}

// ---- settings panel ----

void Session::setTempMax(const std::string& text) {
    if (running_) return;
    if (text == settings_.txt_TempMax) return; // an unchanged text raises no change
    settings_.txt_TempMax = text;
    doc_.plan().setTempMax(text);
    // Maximum and minimum set each other. From 11/-29, a new maximum of 20 sets the minimum to
    // -20, which asks for the maximum 20 again; that text is already there, so the unchanged test
    // ends the chain. A number written differently from plainNumber's form is replaced by that
    // form on the way back.
    onTempMaxChanged();
    // The chain may record a step of its own further in; the shared key merges it with this one.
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
    doc_.plan().setDateBox(which, text);
    settings_.dateBoxes = doc_.plan().settings().dateBoxes;
    if (which <= 2) RefreshWeekday();
    // The key carries the box's number: successive changes of the day box (date0) merge into one
    // step, while a change of the month box (date1) starts another.
    step("Startzeit ändern", "date" + std::to_string(which));
    notify(ChangedSettings);
}

std::optional<DateTime> Session::startMoment() const {
    return doc_.plan().startMoment();
}

void Session::RefreshWeekday() {
    const auto t = startMoment();
    settings_.weekday.caption = t ? weekdayShort(*t) + "." : "Err.";
    settings_.weekday.tooltip = t ? weekdayLong(*t) : "";
}

void Session::setKlickPuffer(int seconds) {
    if (running_) return;
    doc_.plan().setKlickPuffer(seconds);
    settings_.klickPuffer = doc_.plan().settings().klickPuffer;
    settings_.LBL_KlickPuffer = FormatDauer(settings_.klickPuffer, "s", "mm:ss", "d");
    step("Klick-Puffer ändern", "klickpuffer");
    notify(ChangedSettings);
}

void Session::setSpeedfaktor(bool checked) {
    if (running_) return;
    settings_.speedfaktor = checked;
    doc_.plan().setSpeedX2(checked);
    // Without a key each toggle stays a step of its own.
    step("Speedfaktor ändern");
    notify(ChangedSettings);
}

// The names toggle is saved with the plan but is the view's preference, no step of the plan.
void Session::cmd_ShowDesc_Click() {
    if (running_) return;
    // The tag's text is the state: "0", or a text that is no number, counts as hidden, and this
    // press then shows the names.
    const bool hidden = parseUserNumber(settings_.showDescTag).value_or(0.0) == 0.0;
    settings_.showDescTag = hidden ? "1" : "0";
    settings_.showDescCaption = hidden ? "EIN/aus" : "ein/AUS";
    settings_.namesVisible = hidden;
    doc_.plan().setShowDesc(settings_.showDescTag);
    notify(ChangedSettings);
}

void Session::setTodayInDateBoxes() {
    // Records no step and does not notify; both are left to the caller.
    const CivilTime today = toCivil(platform_.now());
    doc_.plan().setDateBox(2, std::to_string(today.year));
    doc_.plan().setDateBox(1, twoDigits(today.month));
    doc_.plan().setDateBox(0, twoDigits(today.day));
    settings_.dateBoxes = doc_.plan().settings().dateBoxes;
    RefreshWeekday();
}

// ---- build list ----

IconHint Session::iconHint(UnitId id) const {
    return CheckIcon(id, doc_.plan().list(), doc_.plan().previewUnits());
}

bool Session::applyEdit(const EditResult& result, const std::string& name) {
    const bool done = doc_.apply(result, name);
    if (done) movedByOptimiser_.clear(); // the marks last until the next edit
    // A refusal is announced too, so that the view can show the reason; the optimiser's marks stay
    // in that case.
    notify(done ? kPlanChanges : ChangedHistory);
    return done;
}

bool Session::LV_Bauliste_DragDrop(UnitId id) {
    if (running_) return false;
    const EditResult r = doc_.plan().append(id);
    // A refused drop is answered with a box and does not reach applyEdit, unlike a refused insert,
    // removal or move.
    if (!r) {
        showCritical(r.refusal);
        return false;
    }
    return applyEdit(r, unitDisplayName(id) + " hinzufügen");
}

bool Session::insertUnit(std::size_t pos, UnitId id) {
    if (running_) return false;
    // A position at or behind the end is an append, with the box that a refused append brings.
    if (pos >= doc_.plan().size()) return LV_Bauliste_DragDrop(id);
    return applyEdit(doc_.plan().insert(pos, PlanEntry::ofUnit(id)), unitDisplayName(id) + " einfügen");
}

bool Session::removeEntries(const std::vector<std::size_t>& positions) {
    if (running_) return false;
    std::size_t valid = 0;
    for (std::size_t p : positions)
        valid += p < doc_.plan().size();
    // The name is built before the removal, while the positions still point at their entries. When
    // just one position is valid it is also the smallest, since the invalid ones lie behind the
    // end: for five entries and positions {2, 9} the name is that of entry 2.
    const std::string name =
        valid == 1 ? doc_.entryName(*std::min_element(positions.begin(), positions.end())) + " entfernen"
                   : std::to_string(valid) + " Einträge entfernen";
    return applyEdit(doc_.plan().remove(positions), name);
}

bool Session::moveEntry(std::size_t from, std::size_t to) {
    if (running_) return false;
    const std::string name = doc_.entryName(from) + " verschieben";
    return applyEdit(doc_.plan().move(from, to), name);
}

void Session::Cmd_Undo_Click() {
    // Takes the last entry off the list as a new step, which undo() can take back. The empty test
    // also keeps size() - 1 below from wrapping round.
    if (running_ || doc_.plan().empty()) return;
    const std::string name = doc_.entryName(doc_.plan().size() - 1) + " entfernen";
    doc_.plan().undoLast();
    // The plan has already been changed; the ready-made success result sends the change through
    // the same recording and notification as other edits.
    applyEdit(EditResult{true, {}}, name);
}

void Session::clearList() {
    doc_.forgetRun();
    doc_.plan().clear();
    // An empty list has no run to fill the labels, so their texts are set by hand.
    doc_.labels().Timegone = ResultLabels::kNoDuration;
    doc_.labels().Deut = "0";
    doc_.labels().Kris = "500";
    doc_.labels().Met = "500";
    doc_.labels().ENergie = "0 / 0";
}

void Session::Cmd_Clear_Click() {
    if (running_) return;
    clearList();
    notify(ChangedBuildList | ChangedResults);
    step("Bauliste leeren");
}

void Session::Cmd_Simulate_Click() {
    if (running_) return;
    // The panels close first, so a refusal in Simulate can bring up the settings panel alone.
    for (bool& v : panels_.visible)
        v = false;
    notify(ChangedPanels);
    Simulate(false);
}

std::optional<RunPlan> Session::runPlan() const {
    return doc_.plan().runPlan();
}

bool Session::Simulate(bool silent) {
    if (running_) return false; // a message box while the report plays must not start another run
    const RunStop stop = doc_.plan().check();
    // The day and month boxes are padded even when the date they form is no date.
    if (stop == RunStop::Date || stop == RunStop::None) {
        doc_.plan().padDateBoxes();
        settings_.dateBoxes = doc_.plan().settings().dateBoxes;
    }
    if (stop != RunStop::None) {
        // Silence covers the empty list only: a stop at the temperature or the date shows its
        // message even in a silent run, though without raising the panel.
        if (!(silent && stop == RunStop::EmptyList)) showCritical(runStopMessage(stop));
        // The panel with the field in question comes up, the field focused.
        if (!silent && (stop == RunStop::Temperature || stop == RunStop::Date)) {
            panels_.visible[static_cast<std::size_t>(Panel::Einstellungen)] = true;
            // The counter only grows here, so the panel gets a z above the last one given out and
            // comes to the front.
            panels_.z[static_cast<std::size_t>(Panel::Einstellungen)] = ++zCounter_;
            focusRequest_ = stop == RunStop::Temperature ? Field::TempMax : Field::StartDate;
            notify(ChangedPanels);
        }
        notify(ChangedSchedule | ChangedResults | ChangedSettings);
        return false;
    }
    RefreshWeekday();
    doc_.runNow();
    // The moments are copied because runFollow replaces the schedule after an edit; the copy keeps
    // the starts of this run.
    alarmMoments_.clear();
    for (const ScheduleLine& line : doc_.schedule().lines)
        alarmMoments_.push_back(line.moment);
    notify(kPlanChanges | ChangedSettings);
    // The boxes open over the finished schedule; nothing may change while they are open.
    running_ = true;
    // Both pointers are null for a plan that cannot run. The check above has ruled that out and
    // runNow() has just run, so they may be dereferenced.
    const std::optional<std::string> end =
        clockCapMessage(*doc_.lastPlan(), *doc_.lastOutcome(), doc_.schedule());
    if (end)
        showCritical(*end); // instead of the stocks such a run shows
    else
        playRunMessages(runMessages(*doc_.lastOutcome()));
    running_ = false;
    // A run that ends with this message counts as not gone through, although its schedule is on
    // screen.
    return !end;
}

void Session::playRunMessages(const std::vector<RunMessage>& messages) {
    for (const RunMessage& m : foldRunMessages_ ? foldRunMessages(messages) : messages) {
        if (m.beep)
            platform_.beep();
        else
            platform_.message(m.text, m.title, m.icon, m.details);
    }
}

// ---- optimiser ----

bool Session::acceptOptimisedOrder(const std::vector<PlanEntry>& entries) {
    if (running_) return false;
    std::vector<std::size_t> moved;
    // The comparison needs the old order, so it comes before replaceOrder. The positions kept are
    // those in the new list.
    for (const auto& [from, to] : movedEntries(doc_.plan().entries(), entries))
        moved.push_back(to);
    if (!applyEdit(doc_.plan().replaceOrder(entries), kOptimiseStep)) return false;
    // applyEdit clears the marks of an earlier optimisation, so the new ones can only be set after
    // it; the second notification is needed because the first went out without them.
    movedByOptimiser_ = std::move(moved);
    notify(ChangedBuildList);
    return Simulate(false);
}

bool Session::acceptComposedList(const std::vector<PlanEntry>& entries, const std::vector<Target>& targets) {
    if (running_) return false;
    // Set before applyEdit, so the plan already carries the targets when the step is recorded.
    doc_.plan().setTargets(targets);
    if (!applyEdit(doc_.plan().replaceList(entries), kComposeStep)) return false;
    return Simulate(false);
}

bool Session::undoOptimisation() {
    if (!canUndoOptimisation()) return false;
    // undo() also drops the marks of the moved entries.
    undo();
    return Simulate(false);
}

// ---- start state ----

void Session::setStartState(const StartState& start) {
    if (running_) return;
    doc_.plan().setStartState(start);
    notify(ChangedBuildList);
    step("Startzustand ändern");
}

bool Session::applyStartStateForm(const StartStateForm& form) {
    if (running_) return false;
    // The result is either an error text or a complete start state, so a form with a wrong field
    // leaves the plan untouched.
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
    // The value is held in tenths: 7 gives "Metallmine: 70%", and 12 is cut to 10. This changes
    // the window's input only; the plan gets it when the event is added.
    special_.steps[which] = std::clamp(value, 0, 10);
    special_.labels[which] = words[which] + std::to_string(special_.steps[which] * 10) + "%";
    notify(ChangedSpecial);
}

void Session::Cmd_AddProdaenderungsevent_Click() {
    if (running_) return;
    const auto& s = special_.steps;
    // The tag carries the tenths, not percentages: 100%, 50% and 0% become "GX:10:5:0".
    const std::string tag =
        "GX:" + std::to_string(s[0]) + ":" + std::to_string(s[1]) + ":" + std::to_string(s[2]);
    const EditResult r = doc_.plan().appendEvent(tag);
    if (!r) {
        showCritical(r.refusal);
        return;
    }
    applyEdit(r, "Produktionsänderung hinzufügen");
}

} // namespace pw
