#pragma once
// The pending events of a run, addressed by position (1-based) and re-sorted by time after
// every step. Every pending event is kept: a new start or finish goes to its usual position
// when that is free, else to the lowest free one, and the list grows when all are taken.
//
// The events live in fixed arrays of kFixed slots; a run holds five positions nearly always and
// eight only when events pile up in one second. Only a list that outgrows them (events piled up
// at the clock's end) moves to heap storage, until the next reset.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pw {

struct Event {
    // Above every capped time, so that an empty entry sorts after all timed ones by its time alone.
    static constexpr std::int64_t kNone = std::int64_t{1} << 40;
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
    static constexpr std::size_t kFixed = 8;

    EventList() { ResetEvents(); }
    // The slots are addressed through pointers into the list itself.
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    void ResetEvents();
    void SetEvent(std::size_t position, std::int64_t zeitpunkt, Event::Phase phase, std::uint32_t entry) {
        Event e;
        e.time = clampTime(zeitpunkt);
        e.phase = phase;
        e.entry = entry;
        write(order_[position - 1], e);
    }
    void setTime(std::size_t position, std::int64_t zeitpunkt) {
        setTimeInSlot(order_[position - 1], zeitpunkt);
    }
    void ClearEvent(std::size_t position) { write(order_[position - 1], Event{}); }
    bool NoStartEvent() const { return starts_ == 0; }
    void SortEvents() {
        if (size_ == 5)
            sortFive();
        else
            sortAny();
    }
    // `preferred` when it is empty, else the lowest empty position, else a new one at the end.
    std::size_t freePosition(std::size_t preferred) {
        if (preferred <= size_ && at(preferred).empty()) return preferred;
        return lowestFreeOrNew();
    }
    // The highest position holding a start event; 0 when there is none.
    std::size_t pendingStartPosition() const;
    // The same event addressed by the slot that holds it, which sorting does not move; kNoSlot
    // when there is none. The run keeps at most one start pending, so its slot is tracked.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t pendingStartSlot() const {
        if (starts_ == 0) return kNoSlot;
        if (starts_ == 1) return startSlot_;
        return order_[pendingStartPosition() - 1];
    }
    const Event& inSlot(std::size_t slot) const { return slots_[slot]; }
    void setTimeInSlot(std::size_t slot, std::int64_t zeitpunkt) { slots_[slot].time = clampTime(zeitpunkt); }

    std::size_t size() const { return size_; }
    // The list keeps to its fixed arrays (for tests: where the storage went).
    bool fixed() const { return slots_ == fixedSlots_.data(); }

    // The list as it stands, kept in place for a run that resumes; a list that has grown beyond
    // kSaved positions is not kept.
    static constexpr std::size_t kSaved = kFixed;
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
    // A moment as the list holds it.
    static std::int64_t clampTime(std::int64_t t) { return t < 0 ? 0 : (t > kMaxTime ? kMaxTime : t); }

  private:
    // Every change of an event goes through here, so that the starts are counted.
    void write(std::size_t slotIndex, const Event& e) {
        Event& old = slots_[slotIndex];
        const bool startGone = old.phase == Event::Phase::Start;
        old = e;
        if (startGone) {
            --starts_;
            if (starts_ == 1) countStarts(); // another start is left: find its slot
        }
        if (e.phase == Event::Phase::Start) {
            ++starts_;
            startSlot_ = slotIndex;
        }
    }
    std::size_t lowestFreeOrNew();
    void countStarts();
    // Most steps leave the list as it was, only empty the first position (which then belongs at
    // the back), or leave the events in the last two positions; these are seen from the five
    // times alone and need no sort.
    void sortFive() {
        const std::int64_t t0 = slots_[order_[0]].time, t1 = slots_[order_[1]].time,
                           t2 = slots_[order_[2]].time, t3 = slots_[order_[3]].time,
                           t4 = slots_[order_[4]].time;
        if (t1 <= t2 && t2 <= t3 && t3 <= t4) {
            if (t0 <= t1) return;
            if (t0 == Event::kNone) {
                const std::uint32_t first = order_[0];
                order_[0] = order_[1];
                order_[1] = order_[2];
                order_[2] = order_[3];
                order_[3] = order_[4];
                order_[4] = first;
                return;
            }
        } else if (t0 == Event::kNone && t1 == Event::kNone && t2 == Event::kNone) {
            // Only the last two can be timed: they go to the front, the later one second.
            const std::uint32_t o0 = order_[0], o1 = order_[1], o2 = order_[2], o3 = order_[3],
                                o4 = order_[4];
            const bool swap = t3 > t4;
            order_[0] = swap ? o4 : o3;
            order_[1] = swap ? o3 : o4;
            order_[2] = o0;
            order_[3] = o1;
            order_[4] = o2;
            return;
        }
        sortFiveBySort();
    }
    void sortFiveBySort();
    void sortAny();

    // The events stay in their slots; sorting only reorders the positions that point at them.
    std::array<Event, kFixed> fixedSlots_{};
    std::array<std::uint32_t, kFixed> fixedOrder_{};
    std::vector<Event> moreSlots_; // only for a list beyond kFixed positions
    std::vector<std::uint32_t> moreOrder_;
    Event* slots_ = fixedSlots_.data();
    std::uint32_t* order_ = fixedOrder_.data();
    std::size_t size_ = 0;
    std::size_t starts_ = 0;          // start events held
    std::size_t startSlot_ = kNoSlot; // the slot of the start when there is exactly one
};

} // namespace pw
