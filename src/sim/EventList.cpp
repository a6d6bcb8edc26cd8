#include "sim/EventList.h"
#include <algorithm>

namespace pw {

void EventList::ResetEvents() {
    slots_ = fixedSlots_.data();
    order_ = fixedOrder_.data();
    size_ = 5;
    for (std::size_t i = 0; i < 5; ++i) {
        fixedSlots_[i] = Event{};
        fixedOrder_[i] = static_cast<std::uint32_t>(i);
    }
    starts_ = 0;
    startSlot_ = kNoSlot;
}

void EventList::countStarts() {
    starts_ = 0;
    for (std::size_t i = 0; i < size_; ++i)
        if (slots_[i].phase == Event::Phase::Start) {
            ++starts_;
            startSlot_ = i;
        }
}

std::size_t EventList::lowestFreeOrNew() {
    for (std::size_t p = 1; p <= size_; ++p)
        if (at(p).empty()) return p;
    if (size_ < kFixed) {
        slots_[size_] = Event{};
        order_[size_] = static_cast<std::uint32_t>(size_);
    } else {
        if (fixed()) { // the first time beyond the fixed arrays: the list moves to the heap
            moreSlots_.assign(fixedSlots_.begin(), fixedSlots_.end());
            moreOrder_.assign(fixedOrder_.begin(), fixedOrder_.end());
        }
        moreSlots_.resize(size_);
        moreOrder_.resize(size_);
        moreSlots_.emplace_back();
        moreOrder_.push_back(static_cast<std::uint32_t>(size_));
        slots_ = moreSlots_.data();
        order_ = moreOrder_.data();
    }
    return ++size_;
}

// Five positions, as nearly every step has, of which two or three hold an event, in an order
// sortFive could not settle by looking. The timed ones are gathered at the front in their order
// and the empty ones at the back (empty entries are all alike, so their order does not matter),
// without a branch: each position is written to both ends of the gap still open, and the wrong
// write lands inside the gap, which later positions fill. Then the timed ones are put in order by insertion,
// which keeps equal times in their order and has next to nothing to do on a list that was sorted one step
// before.
void EventList::sortFiveBySort() {
    std::uint32_t o[5];
    std::int64_t time[5];
    std::size_t n = 0, back = 4;
    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint32_t slot = order_[i];
        const std::int64_t t = slots_[slot].time;
        const bool empty = t == Event::kNone;
        o[back] = slot;
        o[n] = slot;
        time[n] = t;
        n += !empty;
        back -= empty;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t slot = o[i];
        const std::int64_t t = time[i];
        std::size_t j = i;
        for (; j > 0 && t < time[j - 1]; --j) {
            o[j] = o[j - 1];
            time[j] = time[j - 1];
        }
        o[j] = slot;
        time[j] = t;
    }
    for (std::size_t i = 0; i < 5; ++i)
        order_[i] = o[i];
}

// Stable: events due in the same second keep their order. An insertion sort over the positions;
// only a plan whose events pile up has more than five.
void EventList::sortAny() {
    for (std::size_t i = 1; i < size_; ++i) {
        const std::uint32_t o = order_[i];
        const std::int64_t t = slots_[o].time;
        std::size_t j = i;
        for (; j > 0 && t < slots_[order_[j - 1]].time; --j)
            order_[j] = order_[j - 1];
        order_[j] = o;
    }
}

std::size_t EventList::pendingStartPosition() const {
    for (std::size_t p = size_; p > 0; --p)
        if (at(p).phase == Event::Phase::Start) return p;
    return 0;
}

bool EventList::save(Saved& s) const {
    if (size_ > kSaved) return false;
    s.size = static_cast<std::uint8_t>(size_);
    for (std::size_t i = 0; i < size_; ++i) {
        s.slots[i] = slots_[i];
        s.order[i] = static_cast<std::uint8_t>(order_[i]);
    }
    return true;
}

void EventList::restore(const Saved& s) {
    slots_ = fixedSlots_.data();
    order_ = fixedOrder_.data();
    size_ = s.size;
    for (std::size_t i = 0; i < size_; ++i) {
        fixedSlots_[i] = s.slots[i];
        fixedOrder_[i] = s.order[i];
    }
    countStarts();
}

std::string EventList::timeText(std::size_t position) const {
    const Event& e = at(position);
    if (e.empty()) return "NONE";
    std::string digits = std::to_string(e.time);
    return std::string(digits.size() < 12 ? 12 - digits.size() : 0, '0') + digits;
}

} // namespace pw
