#pragma once
// The pending events of a run, addressed by position (1-based) and re-sorted by time after
// every step. Every pending event is kept: a new start or finish goes to its usual position
// when that is free, else to the lowest free one, and the list grows when all are taken.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pw {

struct Event {
    static constexpr std::int64_t kNone = -1;
    enum class Phase : std::uint8_t { None, Start, Finish };
    std::int64_t time = kNone; // seconds on the run's clock; kNone for an empty entry
    Phase phase = Phase::None;
    std::uint32_t entry = 0; // what it starts or finishes: a position of the run's entries

    bool empty() const { return time == kNone; }
};

class EventList {
  public:
    static constexpr std::size_t kStartPosition = 4;
    static constexpr std::size_t kFinishPosition = 5;
    // Times are written capped to the 32-bit range of the clock they stand for.
    static constexpr std::int64_t kMaxTime = 2147483647;

    EventList() { ResetEvents(); }

    void ResetEvents();
    void SetEvent(std::size_t position, std::int64_t zeitpunkt, Event::Phase phase, std::uint32_t entry);
    void setTime(std::size_t position, std::int64_t zeitpunkt);
    void ClearEvent(std::size_t position);
    bool NoStartEvent() const;
    void SortEvents();
    // `preferred` when it is empty, else the lowest empty position, else a new one at the end.
    std::size_t freePosition(std::size_t preferred);
    // The highest position holding a start event; 0 when there is none.
    std::size_t pendingStartPosition() const;
    // The same event addressed by the slot that holds it, which sorting does not move; kNoSlot
    // when there is none. The run keeps at most one start pending, so its slot is tracked.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t pendingStartSlot() const;
    const Event& inSlot(std::size_t slot) const { return slots_[slot]; }
    void setTimeInSlot(std::size_t slot, std::int64_t zeitpunkt);

    std::size_t size() const { return order_.size(); }

    // The list as it stands, kept in place for a run that resumes; a list that has grown beyond
    // kSaved positions is not kept.
    static constexpr std::size_t kSaved = 8;
    struct Saved {
        std::array<Event, kSaved> slots{};
        std::array<std::uint8_t, kSaved> order{};
        std::uint8_t size = 0;
    };
    bool save(Saved& s) const;
    void restore(const Saved& s);
    const Event& at(std::size_t position) const { return slots_[order_[position - 1]]; }
    // The time field as the list shows it: 12 digits, or "NONE".
    std::string timeText(std::size_t position) const;

  private:
    Event& slot(std::size_t position) { return slots_[order_[position - 1]]; }
    void write(std::size_t slotIndex, const Event& e);
    void countStarts();
    void sortFive();

    // The events stay where they are; sorting only reorders the positions that point at them.
    std::vector<Event> slots_;
    std::vector<std::size_t> order_;
    std::size_t starts_ = 0;          // start events held
    std::size_t startSlot_ = kNoSlot; // the slot of the start when there is exactly one
};

} // namespace pw
