#pragma once
// What a run reads from the window's inputs, and the labels it writes.
#include "sleep/SleepEditor.h"
#include <cstdint>
#include <string>
#include <vector>

namespace pw {

struct StartDateBoxes {
    std::string Tag = "DD";
    std::string Monat = "MM";
    std::string Jahr = "YYYY";
    std::string Stunden = "12";
    std::string Minuten = "30";
};

struct WeekdayLabel {
    std::string caption = "Mo.";
    std::string tooltip;
};

struct RunInputs {
    bool speedfaktorChecked = false;
    std::int32_t klickPuffer = 5; // seconds, 0..600
    std::string tempMax = "11";
    StartDateBoxes dateBoxes;
    WeekdayLabel weekday;
    std::vector<SleepRow> sleepRows;
};

struct ResultLabels {
    static constexpr const char* kNoDuration = "Dauer: dd:hh:mm:ss";
    std::string Timegone = kNoDuration;
    std::string Timegone2 = kNoDuration;
    std::string Met = "500";
    std::string Kris = "500";
    std::string Deut = "0";
    std::string ENergie = "0 / 0";
    std::string Punkte = "0";
    std::string PunkteToolTip;
};

} // namespace pw
