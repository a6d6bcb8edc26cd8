/*
 * Keeps the plan's two parallel lists, display entries and typed entries, in step with the unit
 * counters and the event factors. An append first updates the counters or factors, then computes
 * the factor preview from them, then renumbers. Removing entries brings that state back, by a
 * single step in undo or by replaying the kept tags in truncate. A changed start state rebuilds
 * the whole list from its tags.
 */
#include "buildlist/BuildList.h"
#include "util/Nuetzliches.h"
#include "util/Numeric.h"
#include "util/Text.h"
#include <algorithm>

namespace pw {
namespace {

// Text that is not a number counts as 0.
std::int64_t stepValue(const std::string& text) {
    return truncToInt(parseUserNumber(text).value_or(0.0));
}

// A step as the run reads it: the field's number, truncated, within 0..10.
std::uint8_t eventStep(const std::string& tag, int which) {
    // Field 1 is the "GX" mark, so steps 0 to 2 sit in fields 2 to 4. The clamp comes before the
    // narrowing cast: 300 becomes 10 instead of wrapping to 44.
    return static_cast<std::uint8_t>(
        std::clamp<std::int64_t>(stepValue(GetField(tag, which + 2, ":")), 0, 10));
}

} // namespace

std::string tagOf(const PlanEntry& entry) {
    if (entry.isUnit()) return std::string(unitKind(entry.unit).code);
    return "GX:" + std::to_string(entry.steps[0]) + ":" + std::to_string(entry.steps[1]) + ":" +
           std::to_string(entry.steps[2]);
}

// Unit codes are tried first. An event with a step out of range gives nothing here, whereas
// appendEvent clamps it.
std::optional<PlanEntry> planEntryOfTag(const std::string& tag) {
    if (const auto id = unitByCode(tag)) return PlanEntry::ofUnit(*id);
    if (!isValidEventTag(tag)) return std::nullopt;
    PlanEntry e = PlanEntry::factorChange(10, 10, 10);
    for (int i = 0; i < 3; ++i)
        e.steps[i] = eventStep(tag, i);
    return e;
}

std::vector<std::string> BuildList::tags() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.Tag);
    return out;
}

std::int64_t BuildList::counter(std::string_view code) const {
    const auto id = unitByCode(code);
    return id ? counter(*id) : 0;
}

bool BuildList::append(UnitId id, const Units& units) {
    if (full()) return false;
    std::int64_t& c = counters_[static_cast<std::size_t>(id)];
    // Raised before the description is made, so the entry shows the level it leads to: from start
    // level 4 the first entry reads 5.
    c = satAdd(c, 1);
    const UnitKind& kind = unitKind(id);
    BuildEntry e;
    e.Tag = std::string(kind.code);
    e.Desc = listEntryText(id, c);
    entries_.push_back(std::move(e));
    planEntries_.push_back(PlanEntry::ofUnit(id));
    entries_.back().Factor = GetProdfaktorString(units);
    // Must follow the setting of Factor, because the red mark is derived from it.
    RenumberBauliste();
    return true;
}

bool BuildList::appendEvent(const std::string& tag, const Units& units) {
    if (full()) return false;
    // Taken before the preview is computed, so the event's own row already shows its effect.
    takeEventFactors(tag);
    BuildEntry e;
    e.Tag = tag;
    e.Desc = eventDescription(tag);
    PlanEntry typed = PlanEntry::factorChange(10, 10, 10);
    for (int i = 0; i < 3; ++i)
        typed.steps[i] = eventStep(tag, i);
    entries_.push_back(std::move(e));
    planEntries_.push_back(typed);
    entries_.back().Factor = GetProdfaktorString(units);
    RenumberBauliste();
    return true;
}

void BuildList::takeEventFactors(const std::string& tag) {
    // The field texts are kept as typed; they become numbers only when the preview reads them.
    for (int i = 0; i < 3; ++i)
        eventFactors_[i] = GetField(tag, i + 2, ":");
}

bool BuildList::appendTag(const std::string& tag, const Units& units) {
    if (const auto id = unitByCode(tag)) return append(*id, units);
    return appendEvent(tag, units);
}

void BuildList::truncate(std::size_t keep) {
    if (keep >= entries_.size()) return;
    entries_.resize(keep);
    planEntries_.resize(keep);
    // The state after the kept entries is rebuilt from the start counters by replaying their tags.
    // Their own texts and factors stay valid, as they depend only on what comes before them.
    counters_ = base_;
    eventFactors_ = {"10", "10", "10"};
    for (const BuildEntry& e : entries_) {
        if (const auto id = unitByCode(e.Tag)) {
            std::int64_t& c = counters_[static_cast<std::size_t>(*id)];
            c = satAdd(c, 1);
        } else if (e.Tag.compare(0, 2, "GX") == 0) {
            takeEventFactors(e.Tag);
        }
    }
}

bool BuildList::replaceFrom(std::size_t pos, const std::vector<std::string>& tail, const Units& units) {
    // Checked before anything is cut, so a refusal leaves the list untouched. A pos beyond the end
    // keeps all entries and simply appends.
    if (std::min(pos, entries_.size()) + tail.size() > kMaxEntries) return false;
    truncate(pos);
    for (const std::string& tag : tail)
        appendTag(tag, units);
    return true;
}

std::string eventDescription(const std::string& tag) {
    // A step is a tenth of full output: "GX:5:10:0" gives "M:50% K:100% D:0%".
    auto pct = [&](int field) { return std::to_string(satMul(stepValue(GetField(tag, field, ":")), 10)); };
    return "M:" + pct(2) + "% K:" + pct(3) + "% D:" + pct(4) + "%";
}

bool isValidEventTag(const std::string& tag) {
    if (tag.size() < 2 || tag.compare(0, 2, "GX") != 0) return false;
    for (int field = 2; field <= 4; ++field) {
        const std::string f = GetField(tag, field, ":");
        // At most two digits, so std::stoi below cannot overflow; "010" is refused although its
        // value would fit.
        if (f.empty() || f.size() > 2) return false;
        for (char ch : f)
            if (ch < '0' || ch > '9') return false;
        if (std::stoi(f) > 10) return false;
    }
    return true;
}

std::string BuildList::GetProdfaktorString(const Units& units) const {
    // Preview of the energy balance at the end of the list, at the event factors in force there.
    const UnitId mines[3] = {UnitId::DeuteriumMine, UnitId::KristallMine, UnitId::MetallMine};
    // The mines are listed deuterium first but the factors are stored metal first, hence the
    // reversed indexes.
    const std::size_t factorIndex[3] = {2, 1, 0};
    double use = 0.0;
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(stepValue(eventFactors_[factorIndex[i]])) / 10.0f;
        use += units[mines[i]].GetEnergieVerbrauch(counter(mines[i]), f);
    }
    const std::int64_t V = roundHalfEven(use);
    const Currency made = units[UnitId::SolarKraftWerk].GetProduktion(counter(UnitId::SolarKraftWerk)) +
                          units[UnitId::Solarsatellit].GetProduktion(counter(UnitId::Solarsatellit));
    const std::int64_t P = roundHalfEven(made.toDouble());
    std::string text = "1";
    // Without consumption the text stays "1", which also avoids dividing by zero. A surplus stays
    // at "1" too; 90 produced against 120 used gives 0.75.
    if (V != 0) {
        const double factor = roundToDecimals(static_cast<double>(P) / static_cast<double>(V), 2);
        if (factor <= 1.0) text = roundedDecimalText(factor, 2);
    }
    return PadDecimals(text, 2);
}

void BuildList::RenumberBauliste() {
    // Entries only ever change at the end, so the ones before the last keep their numbers.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        std::string number = std::to_string(i + 1);
        if (entries_[i].Text == number) break;
        entries_[i].Text = std::move(number);
    }
    // Only the last row is marked, and by comparing text, so the preview's format and this literal
    // must agree.
    if (!entries_.empty()) entries_.back().factorRed = entries_.back().Factor != "1,00";
}

void BuildList::undo() {
    if (entries_.empty()) return;
    const std::string tag = entries_.back().Tag;
    if (const auto id = unitByCode(tag)) {
        std::int64_t& c = counters_[static_cast<std::size_t>(*id)];
        c = satSub(c, 1);
    } else if (tag.compare(0, 2, "GX") == 0) {
        // Back to the factors of the nearest earlier event, or full output.
        eventFactors_ = {"10", "10", "10"};
        // The first index visited is the entry before the last, so the event being removed does
        // not find itself.
        for (std::size_t i = entries_.size() - 1; i-- > 0;) {
            const std::string& earlier = entries_[i].Tag;
            if (earlier.compare(0, 2, "GX") == 0) {
                takeEventFactors(earlier);
                break;
            }
        }
    }
    entries_.pop_back();
    planEntries_.pop_back();
}

void BuildList::clear() {
    eventFactors_ = {"10", "10", "10"};
    entries_.clear();
    planEntries_.clear();
    // Back to the start state's counters, not to zero.
    counters_ = base_;
}

void BuildList::setStartState(const StartState& start, const Units& units) {
    base_ = startCounters(start);
    // The tags are copied before clear() empties the list, and base_ is set before it because
    // clear() resets the counters from base_.
    const std::vector<std::string> again = tags();
    clear();
    for (const std::string& tag : again)
        appendTag(tag, units);
}

} // namespace pw
