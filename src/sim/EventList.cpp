#include "sim/EventList.h"
#include <algorithm>
#include <limits>

namespace pw {
namespace {

std::int64_t sortKey(const Event& e) {
    return e.empty() ? std::numeric_limits<std::int64_t>::max() : e.time;
}

} // namespace

void EventList::ResetEvents() {
    // Keeps its memory: a reused list grows only to the largest run it has seen.
    slots_.assign(5, Event{});
    order_.assign({0, 1, 2, 3, 4});
    starts_ = 0;
    startSlot_ = kNoSlot;
}

// Every change of an event goes through here, so that the starts are counted.
void EventList::write(std::size_t slotIndex, const Event& e) {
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

void EventList::countStarts() {
    starts_ = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].phase == Event::Phase::Start) {
            ++starts_;
            startSlot_ = i;
        }
}

void EventList::SetEvent(std::size_t position, std::int64_t zeitpunkt, Event::Phase phase,
                         std::uint32_t entry) {
    Event e;
    e.time = std::clamp<std::int64_t>(zeitpunkt, 0, kMaxTime);
    e.phase = phase;
    e.entry = entry;
    write(order_[position - 1], e);
}

void EventList::setTime(std::size_t position, std::int64_t zeitpunkt) {
    setTimeInSlot(order_[position - 1], zeitpunkt);
}

void EventList::setTimeInSlot(std::size_t slotIndex, std::int64_t zeitpunkt) {
    slots_[slotIndex].time = std::clamp<std::int64_t>(zeitpunkt, 0, kMaxTime);
}

void EventList::ClearEvent(std::size_t position) {
    write(order_[position - 1], Event{});
}

bool EventList::NoStartEvent() const {
    return starts_ == 0;
}

// Five positions, as nearly every step has: a sorting network over keys that carry the old
// position in their low bits, so that equal times keep their order (the network itself is not
// stable, but no two keys are equal).
void EventList::sortFive() {
    constexpr std::int64_t kEmptyKey = std::int64_t{1} << 40; // above every capped time
    std::uint64_t k[5];
    for (std::size_t i = 0; i < 5; ++i) {
        const Event& e = slots_[order_[i]];
        k[i] = (static_cast<std::uint64_t>(e.empty() ? kEmptyKey : e.time) << 3) | i;
    }
    const auto exchange = [&](int a, int b) {
        const std::uint64_t lo = std::min(k[a], k[b]), hi = std::max(k[a], k[b]);
        k[a] = lo;
        k[b] = hi;
    };
    exchange(0, 3);
    exchange(1, 4);
    exchange(0, 2);
    exchange(1, 3);
    exchange(0, 1);
    exchange(2, 4);
    exchange(1, 2);
    exchange(3, 4);
    exchange(2, 3);
    const std::size_t old[5] = {order_[0], order_[1], order_[2], order_[3], order_[4]};
    for (std::size_t i = 0; i < 5; ++i)
        order_[i] = old[k[i] & 7];
}

void EventList::SortEvents() {
    // Stable: events due in the same second keep their order. A handful of positions: an
    // insertion sort over the keys, read once, without any allocation.
    constexpr std::size_t kLocal = 16;
    const std::size_t n = order_.size();
    if (n == 5) {
        sortFive();
        return;
    }
    if (n > kLocal) { // only a plan whose events pile up gets here
        for (std::size_t i = 1; i < n; ++i)
            for (std::size_t j = i; j > 0 && sortKey(slots_[order_[j]]) < sortKey(slots_[order_[j - 1]]); --j)
                std::swap(order_[j], order_[j - 1]);
        return;
    }
    std::int64_t keys[kLocal];
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = sortKey(slots_[order_[i]]);
    for (std::size_t i = 1; i < n; ++i) {
        const std::int64_t k = keys[i];
        const std::size_t o = order_[i];
        std::size_t j = i;
        for (; j > 0 && k < keys[j - 1]; --j) {
            keys[j] = keys[j - 1];
            order_[j] = order_[j - 1];
        }
        keys[j] = k;
        order_[j] = o;
    }
}

std::size_t EventList::freePosition(std::size_t preferred) {
    if (preferred <= order_.size() && at(preferred).empty()) return preferred;
    for (std::size_t p = 1; p <= order_.size(); ++p)
        if (at(p).empty()) return p;
    slots_.emplace_back();
    order_.push_back(slots_.size() - 1);
    return order_.size();
}

std::size_t EventList::pendingStartSlot() const {
    if (starts_ == 0) return kNoSlot;
    if (starts_ == 1) return startSlot_;
    const std::size_t p = pendingStartPosition();
    return order_[p - 1];
}

std::size_t EventList::pendingStartPosition() const {
    for (std::size_t p = order_.size(); p > 0; --p)
        if (at(p).phase == Event::Phase::Start) return p;
    return 0;
}

bool EventList::save(Saved& s) const {
    if (slots_.size() > kSaved) return false;
    s.size = static_cast<std::uint8_t>(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        s.slots[i] = slots_[i];
        s.order[i] = static_cast<std::uint8_t>(order_[i]);
    }
    return true;
}

void EventList::restore(const Saved& s) {
    slots_.assign(s.slots.begin(), s.slots.begin() + s.size);
    order_.resize(s.size);
    for (std::size_t i = 0; i < s.size; ++i)
        order_[i] = s.order[i];
    countStarts();
}

std::string EventList::timeText(std::size_t position) const {
    const Event& e = at(position);
    if (e.empty()) return "NONE";
    std::string digits = std::to_string(e.time);
    return std::string(digits.size() < 12 ? 12 - digits.size() : 0, '0') + digits;
}

} // namespace pw
