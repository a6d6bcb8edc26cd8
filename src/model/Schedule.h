#pragma once
// The schedule: one line per started entry, appended in start order.
#include "util/DateTime.h"
#include <cstdint>
#include <string>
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

    std::vector<ScheduleLine> lines;
};

} // namespace pw
