#pragma once
// The click schedule as an iCalendar file (RFC 5545): one event per schedule line at its
// moment, with a display alarm at the lead time, and optionally one event per sleep period.
// Times are floating local times, as the plan means them. Every event's UID is made from the
// plan's file name and the entry's unit and occurrence, so that importing a re-planned list's
// export updates the events it had made before instead of adding new ones.
#include "model/Unit.h"
#include "sim/Run.h"
#include "sleep/cSchlafzeit.h"
#include "util/DateTime.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

struct CalendarClick {
    DateTime moment{};
    std::string text;        // the schedule line's text, "Metallmine: 17"
    std::string unitCode;    // "GM"; "GX" for a change of the production factors
    std::string description; // costs and the reason for a wait, one per line
};

struct CalendarPlan {
    std::string planName;                  // the plan file's name, "aufbau.pwf"
    std::vector<CalendarClick> clicks;     // in schedule order
    std::vector<cSchlafzeit> sleepPeriods; // one event each; empty for none
    std::optional<std::int64_t> alarmLead; // seconds before each click; nullopt: no alarm
    DateTime stampUtc{};                   // the export's moment in UTC (DTSTAMP, SEQUENCE)
};

struct CalendarFile {
    std::string bytes;       // UTF-8, lines ending in CR LF
    std::size_t leftOut = 0; // clicks and periods after 31.12.9999, which no calendar can hold
    std::size_t events = 0;  // written; a calendar without any is not a valid file
};

CalendarFile makeCalendar(const CalendarPlan& plan);

// The clicks of a finished run, in schedule order: its lines' texts, with the costs of each
// unit (from units) and the reason for its wait.
std::vector<CalendarClick> calendarClicks(const RunInput& in, const RunOutcome& out, const Units& units);

// "Ein Kalender reicht nur bis zum 31.12.9999: ..." for a file that left something out.
std::string leftOutMessage(std::size_t leftOut);
// For a schedule of which nothing fits a calendar: no file is written.
inline constexpr const char* kNothingBefore10000 = "Ein Kalender reicht nur bis zum 31.12.9999: alle Termine "
                                                   "liegen danach, es wurde keine Datei geschrieben.";

// The pieces, for the tests.
std::string escapeCalendarText(std::string_view text); // , ; \ and line breaks
std::string foldCalendarLine(std::string_view line);   // at 75 octets, with CR LF after each part
std::string validUtf8(std::string_view text);          // every invalid sequence becomes U+FFFD

} // namespace pw
