// The session's own inputs beside the plan: the option panels, the sleep editor, the skins,
// the alarms and the Info menu.
#include "app/Session.h"
#include "util/Text.h"

namespace pw {

// ---- panels ----

void PanelState::toggle(Panel p, int front) {
    const auto at = [](Panel q) { return static_cast<std::size_t>(q); };
    visible[at(p)] = !visible[at(p)];
    z[at(p)] = front;
    // Special, Sleep and Skin exclude each other: toggling one hides the other two, even when the
    // toggle just closed it. Toggling Einstellungen leaves them as they are.
    for (Panel other : {Panel::Special, Panel::Sleep, Panel::Skin})
        if (p != Panel::Einstellungen && other != p) visible[at(other)] = false;
}

void Session::togglePanel(Panel p) {
    if (running_) return;
    panels_.toggle(p, ++zCounter_);
    // Refreshing also puts the choice back to the first skin of the list, on closing as well as on
    // opening.
    if (p == Panel::Special || p == Panel::Skin) RefreshSkinList();
    if (p == Panel::Sleep) sleep_.RefreshSchlafendzeit();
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

// The index follows the order of boxes, so 2 sets the duration hours. One outside 0 to 3 is
// dropped without a notification.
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
    // Only a period without an error reaches the plan and becomes a step, so a refused entry
    // leaves nothing to undo.
    if (const auto error = sleep_.addPeriod()) {
        showCritical(*error);
    } else {
        doc_.plan().setSleepRows(sleep_.rows());
        step("Schlafzeit hinzufügen");
    }
    notify(ChangedSleep);
}

void Session::selectSleepRow(int index) {
    if (running_) return;
    // An index outside the rows is held as -1, no selection: with two rows, index 2 gives -1.
    sleep_.selected = (index >= 0 && index < static_cast<int>(sleep_.rows().size())) ? index : -1;
    notify(ChangedSleep);
}

void Session::Cmd_RemoveSchlafzeit_Click() {
    if (running_) return;
    const std::size_t before = sleep_.rows().size();
    sleep_.removeSelected();
    // The row count tells whether a row went; without that the history would gain a step that
    // changes nothing.
    if (sleep_.rows().size() != before) {
        doc_.plan().setSleepRows(sleep_.rows());
        step("Schlafzeit entfernen");
    }
    notify(ChangedSleep);
}

void Session::Cmd_ClearSchlafzeiten_Click() {
    if (running_) return;
    if (platform_.askYesNo("Wirklich alle löschen ?", Simulation::kProgramName, MsgIcon::None) &&
        !sleep_.rows().empty()) {
        sleep_.clearAll();
        doc_.plan().setSleepRows(sleep_.rows());
        step("Schlafzeiten leeren");
    }
    notify(ChangedSleep);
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
    // A web download lets events through while apply() is still at work, so this click can arrive
    // in the middle of one and must not begin a second.
    if (skins_.inputs().downloading || running_) return;
    const unsigned changes = skins_.apply();
    hidePanel(Panel::Skin);
    notify(changes);
}

void Session::cancelSkinDownload() {
    // Reached through those same events, before apply() has returned. With no download going on
    // the flags are 0.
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

// Digits pass, and so do the control codes 8 (backspace) and 127 (delete). setLeadTime stores any
// text, so the box is still parsed before use.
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
    // The match is exact to the second, so it needs a tick in every second. With a lead of 10, a
    // moment at 12:00:10 rings at 12:00:00.
    const DateTime target = platform_.now().plusSeconds(*lead);
    for (const DateTime& moment : alarmMoments_)
        if (moment == target) PlayAlert();
}

void Session::tickSchlafweckfunktion() {
    if (running_ || !alarms_.schlafzeitenwecker) return;
    // The lead is fixed at 60 seconds before the end of a period: one ending at 07:00:00 rings at
    // 06:59:00.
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
