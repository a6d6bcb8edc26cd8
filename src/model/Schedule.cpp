#include "model/Schedule.h"
#include "util/Text.h"

namespace pw {

void Schedule::AddBauzeit(DateTime startDate, std::int64_t secsgone, const std::string& theText,
                          const std::string& verzoegerungsGrund) {
    const DateTime moment = startDate.plusSeconds(secsgone);
    ScheduleLine line;
    line.weekday = weekdayShort(moment);
    line.tag = formatScheduleTag(moment);
    // A reason of a single character is no reason worth showing.
    if (utf8Length(verzoegerungsGrund) > 1) line.tag += " | " + verzoegerungsGrund;
    line.time = formatTime(moment);
    line.text = theText;
    line.moment = moment;
    lines.push_back(std::move(line));
}

} // namespace pw
