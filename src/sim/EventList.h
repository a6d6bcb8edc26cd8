#pragma once
// The pending events of a run, addressed by position (1-based) and re-sorted by time after
// every step. Every pending event is kept: a new start or finish goes to its usual position
// when that is free, else to the lowest free one, and the list grows when all are taken.
#include <cstdint>
#include <string>
#include <vector>

namespace pw {

struct Event {
    static constexpr std::int64_t kNone = -1;
    std::int64_t time = kNone; // seconds on the run's clock; kNone for an empty entry
    std::string type;          // queue letter
    std::string detail;        // rest of the code ("M", "SCH", "X")
    std::string factor;        // whole detail text of a production-factor change
    int startFinish = -1;      // 1 start, 0 finish, -1 empty
    // What the code names, looked up once when the event is written.
    static constexpr int kFactorChange = -2;
    static constexpr int kUnknownCode = -1;
    int unit = kUnknownCode; // index of the unit kind, kFactorChange for "GX", or kUnknownCode

    bool empty() const { return time == kNone; }
    std::string code() const { return type + detail; }
};

class EventList {
  public:
    static constexpr std::size_t kStartPosition = 4;
    static constexpr std::size_t kFinishPosition = 5;
    // Times are written capped to the 32-bit range of the clock they stand for.
    static constexpr std::int64_t kMaxTime = 2147483647;

    EventList() { ResetEvents(); }

    void ResetEvents();
    void SetEvent(std::size_t slot, std::int64_t zeitpunkt, const std::string& typ,
                  const std::string& genaueres, int startFinish);
    void setTime(std::size_t slot, std::int64_t zeitpunkt);
    void ClearEvent(std::size_t slot);
    bool NoStartEvent() const;
    void SortEvents();
    // `preferred` when it is empty, else the lowest empty position, else a new one at the end.
    std::size_t freePosition(std::size_t preferred);
    // The highest position holding a start event; 0 when there is none.
    std::size_t pendingStartPosition() const;

    std::size_t size() const { return order_.size(); }
    const Event& at(std::size_t slot) const { return slots_[order_[slot - 1]]; }
    // The time field as the list shows it: 12 digits, or "NONE".
    std::string timeText(std::size_t slot) const;

  private:
    Event& slot(std::size_t position) { return slots_[order_[position - 1]]; }

    // The events stay where they are; sorting only reorders the positions that point at them.
    std::vector<Event> slots_;
    std::vector<std::size_t> order_;
};

} // namespace pw
