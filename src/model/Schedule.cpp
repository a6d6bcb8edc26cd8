#include "model/Schedule.h"
#include "util/Text.h"

namespace pw {

void Schedule::AddBauzeit(DateTime startDate, std::int64_t secsgone, const std::string& theText,
                          const std::string& verzoegerungsGrund) {
    const DateTime moment = startDate.plusSeconds(secsgone);
    ScheduleStamp stamp = scheduleStamp(moment);
    ScheduleLine line;
    line.weekday = std::move(stamp.weekday);
    line.tag = std::move(stamp.tag);
    // A reason of a single character is no reason worth showing.
    if (verzoegerungsGrund.size() > 1 &&
        (verzoegerungsGrund.size() > 4 || utf8Length(verzoegerungsGrund) > 1))
        line.tag.append(" | ").append(verzoegerungsGrund);
    line.time = std::move(stamp.time);
    line.text = theText;
    line.moment = moment;
    lines.push_back(std::move(line));
}

} // namespace pw
