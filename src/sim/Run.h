#pragma once
// The run as one function without side effects: typed inputs in, the outcome out. It plays the
// build list forward event by event and records what happened as small values (schedule
// records, totals, notes for the user, and on request the run's facts); texts are formatted
// from them afterwards (sim/RunText.h). The window, the runner and the optimiser all use it.
#include "model/Delay.h"
#include "model/PlanEntry.h"
#include "model/StartState.h"
#include "sleep/SleepPeriods.h"
#include "util/Currency.h"
#include "util/DateTime.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pw {

struct GlobaleVariablen;
class Units;

struct RunInput {
    std::span<const PlanEntry> entries; // at least one entry
    DateTime start{};                   // the plan's start moment
    std::int16_t temperature = 11;      // the planet's maximum temperature
    std::int32_t klickPuffer = 5;       // seconds, 0..600
    bool speedX2 = false;
    const SleepPeriods* sleep = nullptr;    // null: no sleep periods
    const StartState* startState = nullptr; // null: the empty planet
};

// The inputs of a run as owned values; RunInput only views them.
struct RunPlan {
    std::vector<PlanEntry> entries;
    DateTime start{};
    std::int16_t temperature = 11;
    std::int32_t klickPuffer = 5;
    bool speedX2 = false;
    SleepPeriods sleep;
    StartState startState;

    RunInput input() const {
        return RunInput{entries, start, temperature, klickPuffer, speedX2, &sleep, &startState};
    }
};

struct RunOptions {
    bool facts = false; // also record RunOutcome::facts
    // Runs the plan again from a state saved by the workspace's last run where only later
    // entries differ, when the settings, sleep periods and start state are equal to that run's
    // (compared by value) and the outcome is the same object, which nothing else changed in
    // between (the optimiser's candidates). The outcome is exactly the one a full run gives. Not
    // with facts.
    bool resume = false;
};

// One schedule line: an entry started.
struct ScheduleRecord {
    std::uint32_t entry = 0; // index into RunInput::entries
    std::int64_t second = 0; // the run's clock at the start
    std::int64_t level = 0;  // the level or number the line names (units only)
    DelayReason reason;
    bool showsReason = true; // false for the research lab and production-factor changes
};

// Something the user must be told, in the order the run raised it.
struct RunNote {
    enum class Kind : std::uint8_t { NegativeStocks, Beep };
    Kind kind = Kind::NegativeStocks;
    Currency metall{}, kristall{}, deuterium{}; // NegativeStocks: the stocks right after the start
    std::uint32_t entry = 0;                    // NegativeStocks: the entry just started (from 0)
};

// Where the planet stands at the end.
struct RunTotals {
    std::int64_t secsGone = 0;
    Currency metall{}, kristall{}, deuterium{};
    std::int64_t energieProduktion = 0, energieVerbrauch = 0;
    std::int64_t verbauteRessourcen = 0;
};

// ---- the run's facts ----

struct WaitSegment {
    WaitCause cause = WaitCause::Resources;
    std::int64_t seconds = 0;
};

struct EntryFacts {
    char queue = 'G';         // 'G', 'F' or 'W'
    std::int64_t takenUp = 0; // the start of the entry before it in the list; 0 for the first
    std::int64_t start = 0;   // the moment its schedule line shows
    std::int64_t finish = 0;  // an event's finish is its start
    std::uint32_t firstSegment = 0, segmentCount = 0; // into RunFacts::segments
};

// The planet after one event of the run, in the order the run processed them.
struct StateFacts {
    std::int64_t second = 0;
    Currency metall{}, kristall{}, deuterium{};
    Currency metallProStunde{}, kristallProStunde{}, deuteriumProStunde{};
    std::int64_t energieProduktion = 0, energieVerbrauch = 0;
};

struct RunFacts {
    std::vector<EntryFacts> entries; // in list order
    std::vector<WaitSegment> segments;
    std::vector<StateFacts> states; // the state at second 0 first
};

// What a run with RunOptions::facts writes down as it goes, kept raw so that the run pays
// little: per processed event the stocks after it, the event, and what the pending start's wait
// was asked at the end of that step; the rates and the energy each time they were worked out.
// runFacts() works the facts out of it.
struct alignas(64) FactsStep { // one cache line
    std::int64_t second = 0;
    Currency metall{}, kristall{}, deuterium{};
    // The pending start (the one taken up and not started yet) after the step: when its unit can
    // start it, when its queue is free, and its unit's answer.
    std::int64_t startTime = 0;
    std::int64_t queueFree = 0;
    std::int64_t resourceSeconds = 0;       // with WaitCause::Sleep: the resources' part of the wait
    std::uint32_t eventEntry = 0;           // the event processed in the step (none before the first)
    std::uint8_t phase = 0;                 // of the event: 0 none, 1 start, 2 finish
    WaitCause cause = WaitCause::Resources; // the pending unit's answer
    bool noSource = false;                  // the answer for no deuterium source
};

struct FactsRates {
    std::size_t step = 0; // in force from this step on
    Currency metallProStunde{}, kristallProStunde{}, deuteriumProStunde{};
    std::int64_t energieProduktion = 0, energieVerbrauch = 0;
};

struct FactsRecord {
    // Room kept between runs; the first `count` and `rateCount` are this run's.
    std::vector<FactsStep> steps;
    std::vector<FactsRates> rates;
    std::size_t count = 0; // 0: no facts recorded
    std::size_t rateCount = 0;
    std::uint32_t entryCount = 0;
    bool firstDueAtZero = false; // the first entry was due at second 0 without being asked
};

struct RunOutcome {
    std::vector<ScheduleRecord> schedule;   // in start order
    std::vector<std::int64_t> finishSecond; // per entry (list order): the run's clock at its finish
    std::vector<RunNote> notes;
    RunTotals totals;
    // Starts whose moment came from a fixed answer of the waiting time (no deuterium source,
    // a busy building, a missing requirement, a resource nothing produces) that no later event
    // asked again: the entry started when that answer said, not when it became possible.
    std::uint32_t fixedAnswerStarts = 0;
    // Some stock went below 0 after a start.
    bool negativeStocks() const {
        for (const RunNote& n : notes)
            if (n.kind == RunNote::Kind::NegativeStocks) return true;
        return false;
    }
    FactsRecord facts; // only with RunOptions::facts; read through runFacts()
};

// The facts of a run made with RunOptions::facts, from its outcome and the entries it ran; empty
// for a run without them.
RunFacts runFacts(std::span<const PlanEntry> entries, const RunOutcome& outcome);

// A reusable run: keeps its working memory between runs, so that a run allocates nothing once
// the outcome's vectors have grown to the plan's size. One per thread.
class Simulation {
  public:
    static constexpr const char* kErrorTitle = "Schwerer Ausnahmefehler 1337 !";
    static constexpr const char* kProgramName = "PlanWerk";
    // The temperature as a run reads it: a number rounded half to even that fits 16 bits.
    static std::optional<std::int16_t> readTemperature(const std::string& text);

    Simulation();
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    void run(const RunInput& in, RunOutcome& out, RunOptions options = {});
    // The working state as the last run left it, for looking into a finished run.
    const GlobaleVariablen& state() const;
    const Units& units() const;
    // The last run, resumed, reached a state in which the workspace's other saved order had been
    // with the same entries left, and took the rest of that order's run instead of running it.
    bool caughtUp() const;

  private:
    struct Work;
    std::unique_ptr<Work> work_;
};

// One run with fresh working memory.
RunOutcome simulate(const RunInput& in, RunOptions options = {});

} // namespace pw
