#pragma once
// The sleep-time editor's logic: the inputs, the end preview, the checks of a new period and
// the list of periods (the only store of them; runs, alarms and plan files read it).
#include "util/DateTime.h"
#include <optional>
#include <string>
#include <vector>

namespace pw {

struct SleepRow {
    std::string start; // "dd.mm.yyyy hh:mm" (date only at midnight)
    std::string end;
};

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
    std::vector<SleepRow> rows;
    int selected = -1; // index into rows, -1 for none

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
    std::optional<double> readDurationSeconds() const;
};

} // namespace pw
