#include "sleep/SleepEditor.h"

#include "util/Numeric.h"
#include "util/Text.h"

namespace pw {

namespace {

// An end beyond the calendar's years cannot be written as a date text.
bool isWritable(DateTime t) {
    const int year = toCivil(t).year;
    return year >= 100 && year <= 9999;
}

// Period [start, end): a new period conflicts when either end falls inside a listed one or
// it encloses one.
bool overlaps(DateTime newStart, DateTime newEnd, DateTime rowStart, DateTime rowEnd) {
    if (rowStart <= newStart && newStart < rowEnd) return true;
    if (rowStart <= newEnd && newEnd < rowEnd) return true;
    return newStart < rowStart && rowEnd <= newEnd;
}

} // namespace

std::optional<DateTime> SleepEditor::readStart() const {
    return parseDateTime(formatDate(calendarDay) + " " + startHours + ":" + startMinutes);
}

std::optional<double> SleepEditor::readDurationSeconds() const {
    const auto hours = parseUserNumber(durationHours);
    const auto minutes = parseUserNumber(durationMinutes);
    if (!hours || !minutes) return std::nullopt;
    return *hours * 3600 + *minutes * 60;
}

void SleepEditor::RefreshSchlafendzeit() {
    endPreview = "Error";
    const auto start = readStart();
    const auto duration = readDurationSeconds();
    if (!start || !duration) return;
    const DateTime end = start->plusSeconds(roundHalfEven(*duration));
    if (isWritable(end)) endPreview = formatSleepPreview(end);
}

std::optional<std::string> SleepEditor::addPeriod() {
    const auto duration = readDurationSeconds();
    // A negative duration would make a period that ends before it starts.
    if (!duration || *duration < 0) return std::string(kNoDuration);
    const auto start = readStart();
    if (!start) return std::string(kNoDate);
    DateTime end = start->plusSeconds(roundHalfEven(*duration));
    // The duration is fine; it is the end that is no date a row can hold (after 31.12.9999).
    if (!isWritable(end)) return std::string(kNoDate);
    end.secs -= (end.secs % 60 + 60) % 60; // the row holds whole minutes

    // A damaged row is no period and cannot be compared.
    for (const cSchlafzeit& p : periods_.periods())
        if (overlaps(*start, end, p.Startzeit, p.Endzeit)) return std::string(kOverlap);
    rows_.push_back({formatSleepRow(*start), formatSleepRow(end)});
    rowsChanged();
    selected = static_cast<int>(rows_.size()) - 1;
    return std::nullopt;
}

void SleepEditor::removeSelected() {
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows_.size()) return;
    rows_.erase(rows_.begin() + selected);
    rowsChanged();
    selected = -1;
}

void SleepEditor::clearAll() {
    rows_.clear();
    rowsChanged();
    selected = -1;
}

void SleepEditor::setRows(std::vector<SleepRow> rows) {
    rows_ = std::move(rows);
    rowsChanged();
    selected = -1;
}

} // namespace pw
