#pragma once
// The schedule: one line per started entry, appended in start order.
#include "util/DateTime.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

struct ScheduleLine {
    std::string weekday; // "Mo"
    std::string time;    // "hh:mm:ss"
    std::string text;    // what is started
    std::string tag;     // "Montag 05.03.2007 22:30:00" [+ " | " + delay reason]
    DateTime moment{};   // the start moment the tag names
};

class Schedule {
  public:
    void AddBauzeit(DateTime startDate, std::int64_t secsgone, const std::string& theText,
                    const std::string& verzoegerungsGrund = {});
    void clear() { lines.clear(); }
    // Writes a line over `line`, whose strings keep their memory; AddBauzeit appends one.
    static void writeLine(ScheduleLine& line, DateTime startDate, std::int64_t secsgone,
                          std::string_view theText, std::string_view verzoegerungsGrund);

    std::vector<ScheduleLine> lines;
};

} // namespace pw
