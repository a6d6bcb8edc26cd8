/*
 * Holds one plan (settings, start state, sleep rows, targets and build list) and takes it through
 * loading, editing, history and simulation. Settings that matter to the previews are copied into a
 * preview state of its own, and list changes that add entries are given the preview units built on
 * it. Checked edits work out the new tail of the list as tags and pass it to reorder, which tests
 * the whole new list before changing the current one. A run works on a RunPlan copied from the
 * members, so it leaves the plan as it was.
 */
#include "plan/Plan.h"
#include "buildlist/Hints.h"
#include "optimise/Optimiser.h"
#include "util/DateTime.h"
#include "util/Nuetzliches.h"
#include <algorithm>
#include <new>

namespace pw {

// The previews' own state and units: a run never touches them.
struct Plan::Preview {
    // Must stay declared before units, which is constructed from it: members are initialised in
    // declaration order.
    GlobaleVariablen state;
    Units units{state};
    Preview() {
        for (Unit& u : units)
            u.Init(0);
    }
};

namespace {

// The four-iterator form of equal also returns false for lists of different length.
bool sameRows(const std::vector<SleepRow>& a, const std::vector<SleepRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SleepRow& x, const SleepRow& y) {
        return x.start == y.start && x.end == y.end;
    });
}

// The part of `previous` when it equals `now`, else a new copy of `now`.
template <class T, class Same>
std::shared_ptr<const T> shared(const std::shared_ptr<const T>* previous, const T& now, Same same) {
    // An unchanged part is shared by pointer, so a row of snapshots holds one copy of it. Both the
    // outer pointer and the shared one may be null.
    if (previous && *previous && same(**previous, now)) return *previous;
    return std::make_shared<const T>(now);
}

} // namespace

const char* runStopMessage(RunStop stop) {
    switch (stop) {
    case RunStop::EmptyList:
        return "Die Bauliste ist leer...";
    case RunStop::Temperature:
        return "Keine gültige Temperatur eingegeben...";
    case RunStop::Date:
        return "Kein gültiges Datum eingegeben...";
    case RunStop::None:
        break;
    }
    return "";
}

// Preview sits on the heap, so moving a Plan does not move the state its units were built on. The
// members below are defaulted here because Preview is a complete type only in this file.
Plan::Plan() : preview_(std::make_unique<Preview>()) {}
Plan::Plan(Plan&&) noexcept = default;
Plan& Plan::operator=(Plan&&) noexcept = default;
Plan::~Plan() = default;

const Units& Plan::previewUnits() const {
    return preview_->units;
}

const GlobaleVariablen& Plan::previewState() const {
    return preview_->state;
}

// ---- settings ----

void Plan::setTempMax(const std::string& text) {
    // Kept even when it is no temperature, so the box shows what was typed; check() refuses it
    // before a run.
    settings_.tempMax = text;
    // A text that is no temperature keeps the previous one for the previews.
    if (const auto t = Simulation::readTemperature(text)) preview_->state.MaxTemperatur = *t;
}

void Plan::setDateBox(int which, const std::string& text) {
    StartDateBoxes& b = settings_.dateBoxes;
    // The index follows this order: 0 is the day, 4 the minutes. Any other index changes nothing.
    std::string* boxes[] = {&b.Tag, &b.Monat, &b.Jahr, &b.Stunden, &b.Minuten};
    if (which < 0 || which > 4) return;
    *boxes[which] = text;
}

void Plan::padDateBoxes() {
    PadZeros(settings_.dateBoxes.Tag, 2);
    PadZeros(settings_.dateBoxes.Monat, 2);
}

void Plan::setKlickPuffer(int seconds) {
    // Values outside are moved to the nearest bound: -5 becomes 0, 900 becomes 600.
    settings_.klickPuffer = std::clamp(seconds, 0, 600);
}

void Plan::setSpeedX2(bool on) {
    settings_.speedX2 = on;
    preview_->state.Speedfaktor = on ? 2 : 1;
}

void Plan::setShowDesc(const std::string& tag) {
    settings_.showDesc = tag;
}

void Plan::setSleepRows(std::vector<SleepRow> rows) {
    sleepRows_ = std::move(rows);
    // Derived from the rows and renewed with them: a run takes the periods, while saving and
    // snapshots take the rows, so neither may be set alone.
    sleepPeriods_ = SleepPeriods::fromRows(sleepRows_);
}

void Plan::setStartState(const StartState& start) {
    startState_ = start;
    list_.setStartState(startState_, preview_->units);
}

std::optional<DateTime> Plan::startMoment() const {
    const StartDateBoxes& b = settings_.dateBoxes;
    // The boxes hold no seconds, so they are fixed at 00, as in "01.02.2024 08:30:00".
    return parseDateTime(b.Tag + "." + b.Monat + "." + b.Jahr + " " + b.Stunden + ":" + b.Minuten + ":00");
}

// ---- the file ----

bool Plan::replay(const PlanData& data) {
    // The old list goes first, then start state, speed and temperature are set, and only then are
    // entries appended, because appending uses the preview units that depend on them.
    clear();
    setStartState(data.startState);
    setSpeedX2(data.speedfaktorX2);
    setKlickPuffer(data.klickPuffer);
    const std::string* boxes[] = {&data.uniStartZeitTag, &data.uniStartZeitMonat, &data.uniStartZeitJahr,
                                  &data.uniStartZeitStunden, &data.uniStartZeitMinuten};
    for (int i = 0; i < 5; ++i)
        setDateBox(i, *boxes[i]);
    setTempMax(data.tempMax);
    setShowDesc(data.showDesc);
    setSleepRows(data.sleepRows);
    targets_ = data.targets;
    // An unknown entry ends the replay but takes nothing back: if the fourth is unknown, the first
    // three and all settings stay in the plan.
    for (const std::string& item : data.items) {
        if (const auto id = unitByCode(item))
            list_.append(*id, preview_->units);
        else if (isPlanItem(item)) // an event
            list_.appendEvent(item, preview_->units);
        else
            return false;
    }
    return true;
}

PlanData Plan::toData() const {
    // The counterpart of replay. Nothing is checked, so a plan with an empty list or an unfinished
    // date can be saved too.
    PlanData data;
    data.klickPuffer = settings_.klickPuffer;
    data.uniStartZeitTag = settings_.dateBoxes.Tag;
    data.uniStartZeitMonat = settings_.dateBoxes.Monat;
    data.uniStartZeitJahr = settings_.dateBoxes.Jahr;
    data.uniStartZeitStunden = settings_.dateBoxes.Stunden;
    data.uniStartZeitMinuten = settings_.dateBoxes.Minuten;
    data.tempMax = settings_.tempMax;
    data.showDesc = settings_.showDesc;
    data.speedfaktorX2 = settings_.speedX2;
    data.items = list_.tags();
    data.sleepRows = sleepRows_;
    data.startState = startState_;
    data.targets = targets_;
    return data;
}

// ---- the run ----

RunStop Plan::check() const {
    // The order decides which message the user gets when several things are wrong.
    if (list_.empty()) return RunStop::EmptyList;
    if (!Simulation::readTemperature(settings_.tempMax)) return RunStop::Temperature;
    if (!startMoment()) return RunStop::Date;
    return RunStop::None;
}

std::optional<RunPlan> Plan::runPlan() const {
    if (check() != RunStop::None) return std::nullopt;
    return settingsPlan();
}

std::optional<RunPlan> Plan::settingsPlan() const {
    // Unlike runPlan, this accepts an empty list and then returns a plan without entries.
    if (!Simulation::readTemperature(settings_.tempMax) || !startMoment()) return std::nullopt;
    RunPlan plan;
    plan.entries = list_.planEntries();
    plan.start = *startMoment();
    plan.temperature = *Simulation::readTemperature(settings_.tempMax);
    plan.klickPuffer = settings_.klickPuffer;
    plan.speedX2 = settings_.speedX2;
    plan.sleep = sleepPeriods_;
    plan.startState = startState_;
    return plan;
}

PlanOutcome Plan::run(RunOptions options) const {
    PlanOutcome out;
    out.stop = check();
    if (out.stop != RunStop::None) return out;
    // Cannot be empty here: check() has just passed, and runPlan asks the same question of an
    // unchanged plan.
    out.plan = *runPlan();
    Simulation sim;
    sim.run(out.plan.input(), out.outcome, options);
    return out;
}

// ---- edits at the end ----

EditResult Plan::append(UnitId id) {
    // Appending does not go through ruleRefusal; a refusal by the list is reported as a full list.
    if (!list_.append(id, preview_->units)) return {false, kListFull};
    return {true, {}};
}

EditResult Plan::appendEvent(const std::string& tag) {
    if (!list_.appendEvent(tag, preview_->units)) return {false, kListFull};
    return {true, {}};
}

void Plan::undoLast() {
    list_.undo();
}

void Plan::clear() {
    // Only the list is emptied; settings, start state, sleep rows and targets stay.
    list_.clear();
}

// ---- checked edits ----

// The refusal of the first entry that the new order places before its requirements. A list
// that already breaks a rule (only a damaged file brings one) may still be edited.
std::optional<std::string> Plan::ruleRefusal(const std::vector<std::string>& tags) const {
    // Counting begins with what the start planet already has, so its levels can meet an entry's
    // requirements.
    const UnitCounters base = startCounters(startState_);
    if (firstRuleBreak(list_.planEntries(), base)) return std::nullopt;
    // A tag that cannot be read becomes a factor change, so typed keeps one entry per tag and
    // positions match.
    std::vector<PlanEntry> typed;
    typed.reserve(tags.size());
    for (const std::string& tag : tags)
        typed.push_back(planEntryOfTag(tag).value_or(PlanEntry::factorChange(10, 10, 10)));
    if (const auto broken = firstRuleBreak(typed, base)) return ruleBreakText(*broken);
    return std::nullopt;
}

// The list from `from` on becomes `tail`, when the rules allow the whole new list.
EditResult Plan::reorder(std::size_t from, std::vector<std::string> tail) {
    std::vector<std::string> all = list_.tags();
    // The min keeps resize from growing the list with empty tags when from lies past the end.
    all.resize(std::min(from, all.size()));
    all.insert(all.end(), tail.begin(), tail.end());
    if (all.size() > BuildList::kMaxEntries) return {false, kListFull};
    if (auto refused = ruleRefusal(all)) return {false, std::move(*refused)};
    // Reached only after both checks, so a refused edit leaves the list untouched.
    list_.replaceFrom(from, tail, preview_->units);
    return {true, {}};
}

EditResult Plan::insert(std::size_t pos, const PlanEntry& entry) {
    // A position past the end means the end.
    pos = std::min(pos, list_.size());
    std::vector<std::string> tags = list_.tags();
    std::vector<std::string> tail(tags.begin() + static_cast<std::ptrdiff_t>(pos), tags.end());
    tail.insert(tail.begin(), tagOf(entry));
    return reorder(pos, std::move(tail));
}

EditResult Plan::remove(std::vector<std::size_t> positions) {
    // Sorted, without duplicates and cut to the list: for five entries, {3, 1, 3, 9} becomes {1,
    // 3}. The loop below relies on this order.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    while (!positions.empty() && positions.back() >= list_.size())
        positions.pop_back();
    // Nothing to do is reported as not done, with no message.
    if (positions.empty()) return {false, {}};
    const std::vector<std::string> tags = list_.tags();
    std::vector<std::string> tail;
    std::size_t next = 0;
    // One pass over tags and positions together: removing {1, 3} from A B C D E gives the tail C
    // E, set from index 1.
    for (std::size_t i = positions.front(); i < tags.size(); ++i) {
        if (next < positions.size() && positions[next] == i) {
            ++next;
            continue;
        }
        tail.push_back(tags[i]);
    }
    return reorder(positions.front(), std::move(tail));
}

EditResult Plan::move(std::size_t from, std::size_t to) {
    const std::size_t n = list_.size();
    if (from >= n || to >= n || from == to) return {false, {}};
    std::vector<std::string> tags = list_.tags();
    // Entries before the smaller index keep their place. In A B C D E, moving 1 to 3 takes B out
    // of the tail B C D E and puts it back at offset 2, giving A C D B E: to is the entry's final
    // index.
    const std::size_t first = std::min(from, to);
    std::vector<std::string> tail(tags.begin() + static_cast<std::ptrdiff_t>(first), tags.end());
    std::string moved = std::move(tail[from - first]);
    tail.erase(tail.begin() + static_cast<std::ptrdiff_t>(from - first));
    tail.insert(tail.begin() + static_cast<std::ptrdiff_t>(to - first), std::move(moved));
    return reorder(first, std::move(tail));
}

EditResult Plan::replaceOrder(const std::vector<PlanEntry>& order) {
    // Both lists are sorted by tag, so equal results mean the same entries with the same number of
    // repeats. This also makes the sizes equal, which the index loop below needs.
    std::vector<PlanEntry> a = order, b = list_.planEntries();
    const auto less = [](const PlanEntry& x, const PlanEntry& y) { return tagOf(x) < tagOf(y); };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    if (a != b) return {false, {}}; // only a new order of the same entries
    const std::vector<PlanEntry>& now = list_.planEntries();
    std::size_t first = 0;
    while (first < order.size() && order[first] == now[first])
        ++first;
    // The order is already the wanted one: a success, without touching the list.
    if (first == order.size()) return {true, {}};
    std::vector<std::string> tail;
    tail.reserve(order.size() - first);
    for (std::size_t i = first; i < order.size(); ++i)
        tail.push_back(tagOf(order[i]));
    return reorder(first, std::move(tail));
}

EditResult Plan::replaceList(const std::vector<PlanEntry>& list) {
    std::vector<std::string> tags;
    tags.reserve(list.size());
    for (const PlanEntry& e : list)
        tags.push_back(tagOf(e));
    return reorder(0, std::move(tags));
}

// ---- history ----

PlanSnapshot Plan::snapshot(const PlanSnapshot* previous) const {
    PlanSnapshot s;
    std::string tags;
    // Each tag is ended, not separated, by a newline; restore splits on that.
    for (const BuildEntry& e : list_.entries())
        tags.append(e.Tag).push_back('\n');
    s.tags = shared(previous ? &previous->tags : nullptr, tags, std::equal_to<>());
    s.settings = shared(previous ? &previous->settings : nullptr, settings_, std::equal_to<>());
    s.startState = shared(previous ? &previous->startState : nullptr, startState_, std::equal_to<>());
    s.sleepRows = shared(previous ? &previous->sleepRows : nullptr, sleepRows_, sameRows);
    return s;
}

void Plan::restore(const PlanSnapshot& snapshot) {
    // The assignment below overwrites all settings, so the current showDesc is saved here and put
    // back: restoring does not change it.
    const std::string showDesc = settings_.showDesc;
    if (snapshot.settings) {
        settings_ = *snapshot.settings;
        // The assignment alone would leave the preview state with the old temperature and speed;
        // the setters carry them over.
        setTempMax(settings_.tempMax);
        setSpeedX2(settings_.speedX2);
    }
    settings_.showDesc = showDesc;
    if (snapshot.sleepRows) setSleepRows(*snapshot.sleepRows);
    if (snapshot.startState && *snapshot.startState != startState_) setStartState(*snapshot.startState);
    if (snapshot.tags) {
        // Unchanged leading entries keep their columns; the rest is appended afresh.
        const std::vector<std::string> now = list_.tags();
        std::vector<std::string> want;
        // An empty text gives no tags, since each tag needs its closing newline.
        for (std::size_t at = 0, end; (end = snapshot.tags->find('\n', at)) != std::string::npos;
             at = end + 1)
            want.push_back(snapshot.tags->substr(at, end - at));
        std::size_t first = 0;
        while (first < now.size() && first < want.size() && now[first] == want[first])
            ++first;
        // With A B C now and A B D E wanted, first is 2 and D E replaces C. This bypasses reorder,
        // so no rule check can refuse it.
        list_.replaceFrom(
            first, std::vector<std::string>(want.begin() + static_cast<std::ptrdiff_t>(first), want.end()),
            preview_->units);
    }
}

// ---- loading ----

LoadStop loadPlanFile(const std::string& path, Plan& plan) {
    // The whole file is checked first: a damaged one leaves the plan as it is, and so does
    // running out of memory while reading it.
    std::optional<PlanData> data;
    try {
        data = readPlanFile(path);
    } catch (const std::bad_alloc&) {
        data.reset();
    }
    if (!data) return LoadStop::Damaged;
    // From here on the old plan is replaced, even when the result is UnknownEntry.
    return plan.replay(*data) ? LoadStop::None : LoadStop::UnknownEntry;
}

} // namespace pw
