#pragma once
// The sleep-time editor's logic: the inputs, the end preview, the checks of a new period and
// the list of periods (the only store of them; runs, alarms and plan files read it). The rows'
// texts are what files hold; the periods are typed from them once, whenever the rows change.
#include "sleep/SleepPeriods.h"
#include "util/DateTime.h"
#include <optional>
#include <string>
#include <vector>

namespace pw {

class SleepEditor {
  public:
    static constexpr const char* kNoDuration = "Keine gültige Dauer eingegeben...";
    static constexpr const char* kNoDate = "Kein gültiges Datum eingegeben...";
    static constexpr const char* kOverlap = "Kein überschneidenden Zeiträumen eingegeben...";

    // Inputs with their design values; the calendar day is set to today by the start-up.
    DateTime calendarDay{};
    std::string startHours = "22";
    std::string startMinutes = "30";
    std::string durationHours = "01";
    std::string durationMinutes = "00";

    std::string endPreview = "Endzeit"; // caption of LBL_Schlafendzeit
    int selected = -1;                  // index into rows, -1 for none

    const std::vector<SleepRow>& rows() const { return rows_; }
    const SleepPeriods& periods() const { return periods_; }
    // The rows of a loaded plan, as the file has them.
    void setRows(std::vector<SleepRow> rows);

    void RefreshSchlafendzeit();
    // Cmd_AddSchlafzeit: on success appends the row, selects it and returns nullopt; otherwise
    // returns the message to show and changes nothing.
    std::optional<std::string> addPeriod();
    // Cmd_RemoveSchlafzeit: removes the selected row; nothing without a selection.
    void removeSelected();
    // Cmd_ClearSchlafzeiten after the user answered Yes.
    void clearAll();

  private:
    std::optional<DateTime> readStart() const;
    void rowsChanged() { periods_ = SleepPeriods::fromRows(rows_); }

    std::vector<SleepRow> rows_;
    SleepPeriods periods_;
    std::optional<double> readDurationSeconds() const;
};

} // namespace pw
