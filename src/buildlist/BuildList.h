#pragma once
// The plan: an ordered list of entries that is only ever edited at its end, the unit counters
// that number the entries, and the mine factors in force after the last entry. The counters
// start from the planet's start state (its levels and the jobs in its queues), so the numbers,
// the factor column and the requirement hints see the planet as it will be.
#include "model/PlanEntry.h"
#include "model/StartState.h"
#include "model/Unit.h"
#include "model/UnitFacts.h"
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pw {

struct BuildEntry {
    std::string Text;   // position, "1", "2", ...
    std::string Tag;    // unit code or "GX:m:k:d"
    std::string Desc;   // "MetallMine Stufe: 5", "M:100% K:50% D:0%"
    std::string Factor; // production factor preview, "1,00"
    bool factorRed = false;
};

class BuildList {
  public:
    // More entries than this are refused; far beyond any real plan.
    static constexpr std::size_t kMaxEntries = 9999;

    const std::vector<BuildEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool full() const { return entries_.size() >= kMaxEntries; }
    std::vector<std::string> tags() const;
    // The entries as the run reads them, parallel to entries().
    const std::vector<PlanEntry>& planEntries() const { return planEntries_; }

    // Start level (with a running job) plus the entries of the unit so far.
    std::int64_t counter(UnitId id) const { return counters_[static_cast<std::size_t>(id)]; }
    const UnitCounters& counters() const { return counters_; }
    std::int64_t startCounter(UnitId id) const { return base_[static_cast<std::size_t>(id)]; }
    std::int64_t counter(std::string_view code) const;
    // Metal, crystal and deuterium factor steps in force after the last entry, as text ("10").
    const std::array<std::string, 3>& eventFactors() const { return eventFactors_; }

    // Appends an entry for the unit. False (nothing changed) when the list is full.
    bool append(UnitId id, const Units& units);
    // Appends a production-factor event from its tag "GX:m:k:d" (steps already checked).
    bool appendEvent(const std::string& tag, const Units& units);
    // Appends a unit entry or an event by its tag, as a loaded file does.
    bool appendTag(const std::string& tag, const Units& units);
    // Keeps the first `keep` entries, with the counters and event factors in force after them.
    void truncate(std::size_t keep);
    // The entries from `pos` on become `tail` (tags), appended afresh: numbers, descriptions
    // and the factor column follow the new order. False when the list would grow too long.
    bool replaceFrom(std::size_t pos, const std::vector<std::string>& tail, const Units& units);
    std::string GetProdfaktorString(const Units& units) const;
    void RenumberBauliste();
    // Takes back the last entry (nothing on an empty list).
    void undo();
    // The list part of Clear: event factors to "10", no entries, the counters at the start state.
    void clear();
    // A new start state: the counters start from it and every entry is numbered again.
    void setStartState(const StartState& start, const Units& units);

  private:
    // The factors an event tag "GX:m:k:d" puts in force.
    void takeEventFactors(const std::string& tag);
    std::vector<BuildEntry> entries_;
    std::vector<PlanEntry> planEntries_;
    UnitCounters counters_{};
    UnitCounters base_{}; // the start state's counters
    std::array<std::string, 3> eventFactors_{"10", "10", "10"};
};

// "GM", "GX:5:10:0"
std::string tagOf(const PlanEntry& entry);
// The entry a tag names: a unit code, or an event tag whose steps are 0..10 (isValidEventTag).
std::optional<PlanEntry> planEntryOfTag(const std::string& tag);

// "M:100% K:50% D:0%" for the steps of an event tag.
std::string eventDescription(const std::string& tag);
// True for a tag whose fields 2 to 4 are factor steps of one or two digits, 0 to 10.
bool isValidEventTag(const std::string& tag);

} // namespace pw
