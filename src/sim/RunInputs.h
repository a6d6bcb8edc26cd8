#pragma once
// The start-date boxes and the weekday caption as the window shows them, and the result labels
// formatted from a run's totals.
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
    friend bool operator==(const StartDateBoxes&, const StartDateBoxes&) = default;
};

struct WeekdayLabel {
    std::string caption = "Mo.";
    std::string tooltip;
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
