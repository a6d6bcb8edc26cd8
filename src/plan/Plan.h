#pragma once
// The plan: the build list with its typed entries, every setting its file holds, the start state
// and the sleep periods. It is what a plan file loads into and what the window, the runner, the
// optimiser, the calendar and the comparison work on. Its edits are typed and checked: an edit
// that would place an entry before its requirements is refused and changes nothing; every edit
// keeps the numbering, the factor column and the event factors of the list consistent.
#include "buildlist/BuildList.h"
#include "model/GlobaleVariablen.h"
#include "model/PlanEntry.h"
#include "model/StartState.h"
#include "model/Unit.h"
#include "persist/PlanFile.h"
#include "sim/Run.h"
#include "sim/RunInputs.h"
#include "sleep/SleepEditor.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pw {

// The settings panel's values as the file holds them (the minimum temperature is not stored).
struct PlanSettings {
    std::string tempMax = "11";
    StartDateBoxes dateBoxes;
    std::int32_t klickPuffer = 5; // seconds, 0..600
    bool speedX2 = false;
    std::string showDesc = "1";
    friend bool operator==(const PlanSettings&, const PlanSettings&) = default;
};

// Why a run did not start: the checks of "Simulation starten", in their order.
enum class RunStop : std::uint8_t { None, EmptyList, Temperature, Date };
// "Die Bauliste ist leer...", "Keine gültige Temperatur eingegeben...", "Kein gültiges Datum
// eingegeben..."; empty for RunStop::None.
const char* runStopMessage(RunStop stop);

struct PlanOutcome {
    RunStop stop = RunStop::None;
    RunPlan plan;       // the inputs the run read (empty when it did not start)
    RunOutcome outcome; // with the run's facts
    bool ran() const { return stop == RunStop::None; }
};

// The outcome of an edit: done, or refused with the text that says why (nothing changed).
struct EditResult {
    bool done = false;
    std::string refusal; // «Eintrag 3 (Roboterfabrik) verletzt eine Bauregel: …»
    explicit operator bool() const { return done; }
};

// The plan's parts as the history keeps them: unchanged parts are shared between steps.
struct PlanSnapshot {
    std::shared_ptr<const std::string> tags; // the entries' tags, each ended by a line break
    std::shared_ptr<const PlanSettings> settings;
    std::shared_ptr<const StartState> startState;
    std::shared_ptr<const std::vector<SleepRow>> sleepRows;
};

class Plan {
  public:
    static constexpr const char* kListFull = "Die Bauliste ist voll...";

    Plan();
    Plan(Plan&&) noexcept;
    Plan& operator=(Plan&&) noexcept;
    ~Plan();

    const BuildList& list() const { return list_; }
    const std::vector<PlanEntry>& entries() const { return list_.planEntries(); }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const PlanSettings& settings() const { return settings_; }
    const StartState& startState() const { return startState_; }
    const std::vector<SleepRow>& sleepRows() const { return sleepRows_; }
    // The target the plan is composed for ([Ziel]); empty when it has none.
    const std::vector<Target>& targets() const { return targets_; }
    void setTargets(std::vector<Target> targets) { targets_ = std::move(targets); }
    const SleepPeriods& sleepPeriods() const { return sleepPeriods_; }
    // The units and state the previews ask (factor column, palette hints, costs): the planet's
    // temperature follows the last valid temperature text, the speed factor the check box.
    const Units& previewUnits() const;
    const GlobaleVariablen& previewState() const;

    // ---- settings ----
    void setTempMax(const std::string& text);
    void setDateBox(int which, const std::string& text); // 0 day, 1 month, 2 year, 3 hour, 4 minute
    void padDateBoxes();                                 // day and month to two digits
    void setKlickPuffer(int seconds);                    // held within 0..600
    void setSpeedX2(bool on);
    void setShowDesc(const std::string& tag);
    void setSleepRows(std::vector<SleepRow> rows);
    // A new start state numbers every entry again from it.
    void setStartState(const StartState& start);
    // The start moment the five date boxes name; nullopt when they name none.
    std::optional<DateTime> startMoment() const;

    // ---- the file ----
    // Builds the plan from a file's data as loading it always has: the list emptied, the start
    // state, the settings and the sleep rows, then each entry appended in order. False at the
    // first item that is neither a unit code nor an event: the entries before it stay.
    bool replay(const PlanData& data);
    PlanData toData() const;

    // ---- the run ----
    RunStop check() const;
    // The inputs of a run; nullopt when check() fails.
    std::optional<RunPlan> runPlan() const;
    // The same for any list, also an empty one (what a composition starts from); nullopt when
    // the temperature or the date is no valid text.
    std::optional<RunPlan> settingsPlan() const;
    PlanOutcome run(RunOptions options = RunOptions{true}) const;

    // ---- edits at the end (the drop, "Add Event", the loader check nothing else) ----
    EditResult append(UnitId id);
    EditResult appendEvent(const std::string& tag); // "GX:m:k:d", steps 0..10
    void undoLast();                                // removes the last entry
    void clear();                                   // no entries, the event factors at full output

    // ---- checked edits anywhere in the list ----
    EditResult insert(std::size_t pos, const PlanEntry& entry); // before entry pos (size(): at the end)
    EditResult remove(std::vector<std::size_t> positions);
    EditResult move(std::size_t from, std::size_t to); // the entry ends at index `to`
    // The same entries in another order (the optimiser's result).
    EditResult replaceOrder(const std::vector<PlanEntry>& order);
    // Another list altogether (a composed one), when the rules allow it from the start state.
    EditResult replaceList(const std::vector<PlanEntry>& list);

    // ---- history ----
    // The plan's parts, sharing those equal to `previous`'s.
    PlanSnapshot snapshot(const PlanSnapshot* previous = nullptr) const;
    // Back to a snapshot's plan. The names toggle stays as it is: it is a view preference.
    void restore(const PlanSnapshot& snapshot);

  private:
    struct Preview;
    EditResult reorder(std::size_t from, std::vector<std::string> tail);
    std::optional<std::string> ruleRefusal(const std::vector<std::string>& tags) const;

    BuildList list_;
    PlanSettings settings_;
    StartState startState_;
    std::vector<SleepRow> sleepRows_;
    SleepPeriods sleepPeriods_;
    std::vector<Target> targets_;
    std::unique_ptr<Preview> preview_;
};

// Loading a plan file.
enum class LoadStop : std::uint8_t {
    None,
    Damaged,     // missing, unreadable or damaged: the plan is as it was
    UnknownEntry // an item that is no entry: the plan holds what came before it
};
constexpr const char* kLoadFailed = "Die Bauliste konnte nicht geladen werden...";
// Reads the file into `plan` (checked whole before anything changes).
LoadStop loadPlanFile(const std::string& path, Plan& plan);

} // namespace pw
