// The run's pending events: fields, positions for new events, time order.
#include "sim/EventList.h"
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace pw {
namespace {

using P = Event::Phase;

TEST(EventList, ResetGivesFiveEmptyEntries) {
    EventList list;
    // A start is written first so that the reset has both an event and a tracked start to remove.
    list.SetEvent(2, 7, P::Start, 3);
    list.ResetEvents();
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(list.timeText(i), "NONE");
        EXPECT_EQ(list.at(i).phase, P::None);
    }
    EXPECT_TRUE(list.NoStartEvent());
}

// Positions count from 1. Second 0 is a real time, written as twelve zeros, and must stay distinct
// from an empty position, which reads NONE.
TEST(EventList, SetEventWritesZeroFilledTime) {
    EventList list;
    list.SetEvent(5, 0, P::Finish, 7);
    EXPECT_EQ(list.timeText(5), "000000000000");
    EXPECT_EQ(list.at(5).phase, P::Finish);
    EXPECT_EQ(list.at(5).entry, 7u);
    // Writing an occupied position replaces time, phase and entry together; no clear is needed in
    // between.
    list.SetEvent(5, 3725, P::Start, 2);
    EXPECT_EQ(list.timeText(5), "000000003725");
    EXPECT_EQ(list.at(5).entry, 2u);
    EXPECT_EQ(list.at(5).phase, P::Start);
}

// 5000000000 does not fit a signed 32-bit number. It has to stop at 2147483647, not wrap: its low
// 32 bits alone would give 705032704, a plausible but wrong time.
TEST(EventList, TimesAreCappedToTheClockRange) {
    EventList list;
    list.SetEvent(1, 5000000000LL, P::Finish, 0);
    EXPECT_EQ(list.timeText(1), "002147483647");
}

TEST(EventList, ClearEmptiesEveryField) {
    EventList list;
    list.SetEvent(2, 9, P::Finish, 4);
    list.ClearEvent(2);
    EXPECT_EQ(list.timeText(2), "NONE");
    EXPECT_EQ(list.at(2).phase, P::None);
    EXPECT_EQ(list.at(2).entry, 0u);
}

// The events at 45 move from positions 3 and 5 to 1 and 2, the one at 120 from 1 to 3. The gaps at
// 2 and 4 end up behind them, so after a sort the pending events stand together at the front.
TEST(EventList, SortIsByTimeStableAndEmptiesLast) {
    EventList list;
    list.SetEvent(1, 120, P::Finish, 1);
    list.SetEvent(3, 45, P::Finish, 2);
    list.SetEvent(5, 45, P::Start, 3);
    list.SortEvents();
    EXPECT_EQ(list.timeText(1), "000000000045");
    EXPECT_EQ(list.at(1).entry, 2u);
    EXPECT_EQ(list.at(2).entry, 3u); // equal times keep their order
    EXPECT_EQ(list.timeText(3), "000000000120");
    EXPECT_EQ(list.timeText(4), "NONE");
    EXPECT_EQ(list.timeText(5), "NONE");
}

// Compared as digits without leading zeros, 1000000000 would come before 999999999, because 1
// sorts before 9.
TEST(EventList, SortOrdersTimesBeyondTextLengthNumerically) {
    EventList list;
    list.SetEvent(1, 1000000000, P::Finish, 4);
    list.SetEvent(2, 999999999, P::Finish, 5);
    list.SetEvent(3, 0, P::Start, 6);
    list.SortEvents();
    EXPECT_EQ(list.at(1).time, 0);
    EXPECT_EQ(list.at(2).time, 999999999);
    EXPECT_EQ(list.at(3).time, 1000000000);
}

TEST(EventList, StartEventAnywhereIsSeen) {
    // Every pending event is kept, so a start may stand at any position.
    for (std::size_t pos = 1; pos <= 5; ++pos) {
        EventList list;
        list.SetEvent(pos, 1, P::Start, 6);
        EXPECT_FALSE(list.NoStartEvent()) << pos;
        EXPECT_EQ(list.pendingStartPosition(), pos);
    }
    EventList list;
    list.SetEvent(2, 1, P::Finish, 6);
    EXPECT_TRUE(list.NoStartEvent());
    // Since positions count from 1, 0 is free to mean that no start is pending.
    EXPECT_EQ(list.pendingStartPosition(), 0u);
    // The finish at position 2 becomes a start by being overwritten, so the tracking has to follow
    // a change of phase in place as well as new events.
    list.SetEvent(2, 1, P::Start, 6);
    list.SetEvent(4, 1, P::Start, 7);
    EXPECT_EQ(list.pendingStartPosition(), 4u); // the highest
}

// A start prefers position 4 and a finish position 5. With both taken, the search goes up from 1,
// whichever kind asks: the next start gets 1, and once that is filled the next finish gets 2.
TEST(EventList, NewEventsTakeTheirPositionOrTheLowestFreeOne) {
    EventList list;
    EXPECT_EQ(list.freePosition(EventList::kStartPosition), 4u);
    EXPECT_EQ(list.freePosition(EventList::kFinishPosition), 5u);
    list.SetEvent(4, 1, P::Finish, 5);
    list.SetEvent(5, 1, P::Finish, 4);
    EXPECT_EQ(list.freePosition(EventList::kStartPosition), 1u);
    list.SetEvent(1, 1, P::Finish, 6);
    EXPECT_EQ(list.freePosition(EventList::kFinishPosition), 2u);
    list.SetEvent(2, 1, P::Finish, 7);
    list.SetEvent(3, 1, P::Finish, 8);
    // All five taken: the list grows by one.
    EXPECT_EQ(list.freePosition(EventList::kStartPosition), 6u);
    // The growth happens inside freePosition: position 6 already exists, still empty, before
    // SetEvent writes to it.
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(list.timeText(6), "NONE");
    list.SetEvent(6, 1, P::Start, 9);
    list.SortEvents();
    // Equal times keep the order of the positions.
    const std::uint32_t order[] = {6, 7, 8, 5, 4, 9}; // M K D E S R
    for (std::size_t i = 1; i <= 6; ++i)
        EXPECT_EQ(list.at(i).entry, order[i - 1]) << i;
}

// Random writes, clears and sorts of five positions against a plain stable sort of the same
// list; the tracked start slot always names the highest position holding a start.
TEST(EventList, SortAndStartTrackingMatchAPlainStableSort) {
    // The fixed seed repeats the same sequence in each run, so the round and operation printed on
    // a failure lead back to the same state.
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        EventList list;
        std::vector<Event> plain(5);
        for (int op = 0; op < 40; ++op) {
            const std::size_t pos = 1 + rng() % 5;
            // One operation in four clears, two write and one sorts, on average. Sorts therefore
            // meet lists with gaps, and writes land on positions that an earlier sort has
            // rearranged.
            switch (rng() % 4) {
            case 0:
                list.ClearEvent(pos);
                plain[pos - 1] = Event{};
                break;
            case 1:
            case 2: {
                const auto phase = rng() % 3 == 0 ? P::Start : P::Finish;
                // Few distinct values make ties frequent, which is what tests stability. The large
                // ones reach 3 x 1000000000 = 3000000000, above the cap, so the plain list has to
                // apply the same limit below.
                const std::int64_t t = static_cast<std::int64_t>(rng() % 4) * (rng() % 2 ? 1 : 1000000000);
                // The operation number is unique within a round, so two events with equal times
                // can still be told apart and a swap between them shows up.
                const auto entry = static_cast<std::uint32_t>(op);
                list.SetEvent(pos, t, phase, entry);
                plain[pos - 1] = Event{std::min<std::int64_t>(t, EventList::kMaxTime), phase, entry};
                break;
            }
            default: {
                list.SortEvents();
                // Empty events count as INT64_MAX, later than any capped time, so they go last and
                // keep their order among themselves.
                std::stable_sort(plain.begin(), plain.end(), [](const Event& a, const Event& b) {
                    return (a.empty() ? INT64_MAX : a.time) < (b.empty() ? INT64_MAX : b.time);
                });
            }
            }
            for (std::size_t i = 1; i <= 5; ++i) {
                ASSERT_EQ(list.at(i).time, plain[i - 1].time) << round << " " << op;
                ASSERT_EQ(list.at(i).entry, plain[i - 1].entry) << round << " " << op;
            }
            const std::size_t p = list.pendingStartPosition();
            ASSERT_EQ(list.NoStartEvent(), p == 0);
            if (p != 0) {
                // A position is the place in time order, a slot the place in storage. Comparing
                // addresses shows that both lead to the same event, not merely to one with equal
                // fields.
                ASSERT_EQ(&list.inSlot(list.pendingStartSlot()), &list.at(p)) << round << " " << op;
            } else {
                ASSERT_EQ(list.pendingStartSlot(), EventList::kNoSlot);
            }
        }
    }
}

// Events piled up beyond the fixed arrays: the list moves to the heap, keeps its order and its
// positions through sorts and writes like a plain list, and a reset brings it back.
TEST(EventList, GrowsBeyondItsFixedArraysLikeAPlainList) {
    std::mt19937 rng(11);
    EventList list;
    std::vector<Event> plain(5);
    for (int op = 0; op < 400; ++op) {
        const auto entry = static_cast<std::uint32_t>(op);
        const std::int64_t t = static_cast<std::int64_t>(rng() % 3);
        // Clears leave an empty position behind and never shorten either list; later new events
        // may fill such gaps before the list has to grow.
        if (rng() % 4 != 0) { // mostly new events, so that the list grows
            const std::size_t preferred = rng() % 2 ? EventList::kStartPosition : EventList::kFinishPosition;
            const std::size_t p = list.freePosition(preferred);
            // With every position taken, freePosition answers size + 1, so the plain list gains
            // one default event here and the two sizes stay equal.
            if (p > plain.size()) plain.resize(p);
            list.SetEvent(p, t, P::Finish, entry);
            plain[p - 1] = Event{t, P::Finish, entry};
        } else {
            const std::size_t p = 1 + rng() % plain.size();
            list.ClearEvent(p);
            plain[p - 1] = Event{};
        }
        if (op % 3 == 0) {
            list.SortEvents();
            // This compares times without asking for empty events, so it relies on a default Event
            // carrying a time later than the 0 to 2 used here.
            std::stable_sort(plain.begin(), plain.end(),
                             [](const Event& a, const Event& b) { return a.time < b.time; });
        }
        ASSERT_EQ(list.size(), plain.size());
        for (std::size_t i = 1; i <= plain.size(); ++i) {
            ASSERT_EQ(list.at(i).time, plain[i - 1].time) << op << " " << i;
            ASSERT_EQ(list.at(i).entry, plain[i - 1].entry) << op << " " << i;
        }
    }
    // About 300 of the 400 operations add an event and about 100 clear one, which is enough to
    // push the list past kFixed.
    EXPECT_GT(list.size(), EventList::kFixed);
    EXPECT_FALSE(list.fixed());
    EventList::Saved saved;
    EXPECT_FALSE(list.save(saved)); // too long to keep for a resume
    list.ResetEvents();
    EXPECT_TRUE(list.fixed());
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list.timeText(5), "NONE");
}

} // namespace
} // namespace pw
