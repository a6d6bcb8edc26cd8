#pragma once
// What the timeline shows of one completed run, prepared once after the run: a bar per entry,
// the waiting segments before each start with their causes, the sleep periods and the planet's
// states, all in seconds after the plan's start. Plain values; the view only paints them.
#include "sim/Run.h"
#include <QString>
#include <cstdint>
#include <vector>

namespace pw::ui {

enum class Lane : std::uint8_t { Gebaeude, Forschung, Werft };
inline constexpr int kLaneCount = 3;
Lane laneOfQueue(char queue);
QString laneName(Lane lane); // "Gebäude", "Forschung", "Werft"

// The legend's words for the causes of a wait.
QString waitCauseLabel(WaitCause cause);
inline constexpr WaitCause kAllCauses[] = {WaitCause::Resources,   WaitCause::Queue, WaitCause::Upgrading,
                                           WaitCause::Requirement, WaitCause::Sleep, WaitCause::ClickBuffer};

struct TimelineBar {
    std::uint32_t entry = 0;
    Lane lane = Lane::Gebaeude;
    std::int64_t start = 0, finish = 0; // an event's finish is its start
    bool event = false;                 // a production-factor change: a mark, not a bar
    QString label;                      // "Metallmine: 3"
    QString reason;                     // the schedule line's reason text, empty where it has none
};

// A job of the start state: paid for before the plan began, running in its lane from second 0
// to `finish`. No entry of the list; the lane's first entry waits for it.
struct StartJobBar {
    Lane lane = Lane::Gebaeude;
    std::int64_t finish = 0;
    QString label; // "Metallmine Stufe 4", what the job brings the unit to
};

struct TimelineGap {
    std::uint32_t entry = 0;
    Lane lane = Lane::Gebaeude;
    std::int64_t from = 0, to = 0;
    WaitCause cause = WaitCause::Resources;
};

struct SleepSpan {
    std::int64_t from = 0, to = 0;
};

// The planet at one moment, as the curves read it.
struct CurveValues {
    std::int64_t second = 0;
    double metall = 0, kristall = 0, deuterium = 0;
    double metallProStunde = 0, kristallProStunde = 0, deuteriumProStunde = 0;
    std::int64_t energieProduktion = 0, energieVerbrauch = 0;
};

class TimelineData {
  public:
    TimelineData() = default;
    // Needs the run's facts; without them the data is empty.
    static TimelineData fromRun(const RunPlan& plan, const RunOutcome& outcome);
    // The same with the facts already worked out of the outcome.
    static TimelineData fromRun(const RunPlan& plan, const RunOutcome& outcome, const RunFacts& facts);

    bool empty() const { return bars.empty(); }
    // Seconds from the start to the last finish (at least 1, so that a scale exists).
    std::int64_t end() const { return end_; }
    // The state in force at a moment: stocks grown from the last event before it at that
    // event's rates; before the first event the first state, after the plan's end its end.
    CurveValues valuesAt(double second) const;
    // Schedule row of an entry and back; -1 where there is none.
    int scheduleRowOf(std::uint32_t entry) const;
    int entryOfScheduleRow(int row) const;

    DateTime start{};
    std::vector<TimelineBar> bars;      // in list order
    std::vector<StartJobBar> startJobs; // buildings, research, shipyard, where a job runs
    std::vector<TimelineGap> gaps;
    std::vector<SleepSpan> sleep;
    std::vector<CurveValues> states; // sorted by moment; equal moments in the run's order

    // Sorts the states and sets the end; for hand-made data (tests) also the schedule rows, in
    // start order.
    void finish();

  private:
    std::int64_t end_ = 1;
    std::vector<int> rowOfEntry_, entryOfRow_;
};

// "Aus dem Startzustand: Metallmine Stufe 4", as the bar, its tooltip and the text form name it.
QString startJobText(const StartJobBar& job);

// "Mo 05.03. 22:30"-style texts of a moment after the plan's start.
QString momentText(DateTime start, std::int64_t second);
// "02:03:04" with hours past 24 as needed; "1 T 02:03:04" from a day on.
QString spanText(std::int64_t seconds);

} // namespace pw::ui
