// The run's pending events: fields, positions for new events, time order.
#include "sim/EventList.h"
#include <gtest/gtest.h>

namespace pw {
namespace {

TEST(EventList, ResetGivesFiveEmptyEntries) {
    EventList list;
    list.SetEvent(2, 7, "G", "M", 1);
    list.ResetEvents();
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(list.timeText(i), "NONE");
        EXPECT_TRUE(list.at(i).type.empty() && list.at(i).detail.empty() && list.at(i).factor.empty());
    }
    EXPECT_TRUE(list.NoStartEvent());
}

TEST(EventList, SetEventWritesZeroFilledTimeAndKeepsFactorField) {
    EventList list;
    list.SetEvent(5, 0, "G", "X:10:5:0", 0);
    EXPECT_EQ(list.timeText(5), "000000000000");
    EXPECT_EQ(list.at(5).type, "G");
    EXPECT_EQ(list.at(5).detail, "X");
    EXPECT_EQ(list.at(5).factor, "X:10:5:0");
    EXPECT_EQ(list.at(5).startFinish, 0);
    EXPECT_EQ(list.at(5).code(), "GX");

    list.SetEvent(5, 3725, "G", "M", 0);
    EXPECT_EQ(list.timeText(5), "000000003725");
    EXPECT_EQ(list.at(5).detail, "M");
    EXPECT_EQ(list.at(5).factor, "X:10:5:0"); // left as it was
    EXPECT_EQ(list.at(5).code(), "GM");

    list.SetEvent(3, 12, "F", "SCH", 1);
    EXPECT_EQ(list.at(3).code(), "FSCH");
    EXPECT_EQ(list.at(3).startFinish, 1);
}

TEST(EventList, TimesAreCappedToTheClockRange) {
    EventList list;
    list.SetEvent(1, 5000000000LL, "G", "M", 0);
    EXPECT_EQ(list.timeText(1), "002147483647");
}

TEST(EventList, ClearEmptiesEveryField) {
    EventList list;
    list.SetEvent(2, 9, "G", "X:1:2:3", 0);
    list.ClearEvent(2);
    EXPECT_EQ(list.timeText(2), "NONE");
    EXPECT_TRUE(list.at(2).factor.empty());
    EXPECT_TRUE(list.at(2).type.empty());
    EXPECT_NE(list.at(2).startFinish, 0);
}

TEST(EventList, SortIsByTimeStableAndEmptiesLast) {
    EventList list;
    list.SetEvent(1, 120, "G", "A", 0);
    list.SetEvent(3, 45, "G", "B", 0);
    list.SetEvent(5, 45, "G", "C", 1);
    list.SortEvents();
    EXPECT_EQ(list.timeText(1), "000000000045");
    EXPECT_EQ(list.at(1).detail, "B");
    EXPECT_EQ(list.at(2).detail, "C"); // equal times keep their order
    EXPECT_EQ(list.timeText(3), "000000000120");
    EXPECT_EQ(list.timeText(4), "NONE");
    EXPECT_EQ(list.timeText(5), "NONE");
}

TEST(EventList, SortOrdersTimesBeyondTextLengthNumerically) {
    EventList list;
    list.SetEvent(1, 1000000000, "W", "S", 0);
    list.SetEvent(2, 999999999, "F", "E", 0);
    list.SetEvent(3, 0, "G", "M", 1);
    list.SortEvents();
    EXPECT_EQ(list.at(1).time, 0);
    EXPECT_EQ(list.at(2).time, 999999999);
    EXPECT_EQ(list.at(3).time, 1000000000);
}

TEST(EventList, StartEventAnywhereIsSeen) {
    // Every pending event is kept, so a start may stand at any position.
    for (std::size_t pos = 1; pos <= 5; ++pos) {
        EventList list;
        list.SetEvent(pos, 1, "G", "M", 1);
        EXPECT_FALSE(list.NoStartEvent()) << pos;
        EXPECT_EQ(list.pendingStartPosition(), pos);
    }
    EventList list;
    list.SetEvent(2, 1, "G", "M", 0);
    EXPECT_TRUE(list.NoStartEvent());
    EXPECT_EQ(list.pendingStartPosition(), 0u);
    list.SetEvent(2, 1, "G", "M", 1);
    list.SetEvent(4, 1, "G", "K", 1);
    EXPECT_EQ(list.pendingStartPosition(), 4u); // the highest
}

TEST(EventList, NewEventsTakeTheirPositionOrTheLowestFreeOne) {
    EventList list;
    EXPECT_EQ(list.freePosition(EventList::kStartPosition), 4u);
    EXPECT_EQ(list.freePosition(EventList::kFinishPosition), 5u);
    list.SetEvent(4, 1, "F", "E", 0);
    list.SetEvent(5, 1, "W", "S", 0);
    EXPECT_EQ(list.freePosition(EventList::kStartPosition), 1u);
    list.SetEvent(1, 1, "G", "M", 0);
    EXPECT_EQ(list.freePosition(EventList::kFinishPosition), 2u);
    list.SetEvent(2, 1, "G", "K", 0);
    list.SetEvent(3, 1, "G", "D", 0);
    // All five taken: the list grows by one.
    EXPECT_EQ(list.freePosition(EventList::kStartPosition), 6u);
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(list.timeText(6), "NONE");
    list.SetEvent(6, 1, "G", "R", 1);
    list.SortEvents();
    // Equal times keep the order of the positions.
    const char* order[] = {"M", "K", "D", "E", "S", "R"};
    for (std::size_t i = 1; i <= 6; ++i)
        EXPECT_EQ(list.at(i).detail, order[i - 1]) << i;
}

} // namespace
} // namespace pw
