#include "model/Schedule.h"
#include "util/Text.h"

namespace pw {

void Schedule::writeLine(ScheduleLine& line, DateTime startDate, std::int64_t secsgone,
                         std::string_view theText, std::string_view verzoegerungsGrund) {
    line.moment = startDate.plusSeconds(secsgone);
    writeScheduleStamp(line.moment, line.weekday, line.time, line.tag);
    // A reason of a single character is no reason worth showing.
    if (verzoegerungsGrund.size() > 1 &&
        (verzoegerungsGrund.size() > 4 || utf8Length(verzoegerungsGrund) > 1))
        line.tag.append(" | ").append(verzoegerungsGrund);
    line.text.assign(theText);
}

void Schedule::AddBauzeit(DateTime startDate, std::int64_t secsgone, const std::string& theText,
                          const std::string& verzoegerungsGrund) {
    ScheduleLine line;
    line.tag.reserve(128); // room for the delay reason
    writeLine(line, startDate, secsgone, theText, verzoegerungsGrund);
    lines.push_back(std::move(line));
}

} // namespace pw
