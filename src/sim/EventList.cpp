#include "sim/EventList.h"
#include <algorithm>

namespace pw {

void EventList::ResetEvents() { slots_.assign(5, Event{}); }

void EventList::SetEvent(std::size_t slot, std::int64_t zeitpunkt, const std::string& typ,
                         const std::string& genaueres, int startFinish) {
    Event& e = slots_[slot - 1];
    setTime(slot, zeitpunkt);
    e.type = typ;
    // A production-factor change keeps its steps in the factor field; other writes leave it.
    if (!genaueres.empty() && genaueres[0] == 'X') {
        e.detail = "X";
        e.factor = genaueres;
    } else {
        e.detail = genaueres;
    }
    e.startFinish = startFinish;
}

void EventList::setTime(std::size_t slot, std::int64_t zeitpunkt) {
    slots_[slot - 1].time = std::clamp<std::int64_t>(zeitpunkt, 0, kMaxTime);
}

void EventList::ClearEvent(std::size_t slot) { slots_[slot - 1] = Event{}; }

bool EventList::NoStartEvent() const {
    return std::none_of(slots_.begin(), slots_.end(), [](const Event& e) { return e.startFinish == 1; });
}

void EventList::SortEvents() {
    // Stable: events due in the same second keep their order.
    std::stable_sort(slots_.begin(), slots_.end(), [](const Event& a, const Event& b) {
        if (a.empty() || b.empty()) return !a.empty() && b.empty();
        return a.time < b.time;
    });
}

std::size_t EventList::freePosition(std::size_t preferred) {
    if (preferred <= slots_.size() && slots_[preferred - 1].empty()) return preferred;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].empty()) return i + 1;
    slots_.emplace_back();
    return slots_.size();
}

std::size_t EventList::pendingStartPosition() const {
    for (std::size_t i = slots_.size(); i > 0; --i)
        if (slots_[i - 1].startFinish == 1) return i;
    return 0;
}

std::string EventList::timeText(std::size_t slot) const {
    const Event& e = at(slot);
    if (e.empty()) return "NONE";
    std::string digits = std::to_string(e.time);
    return std::string(digits.size() < 12 ? 12 - digits.size() : 0, '0') + digits;
}

} // namespace pw
