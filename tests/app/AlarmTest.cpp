// The two alarms, driven tick by tick with a clock the test moves.
#include "support/SessionFixture.h"
#include <gtest/gtest.h>

namespace pw {
namespace {

// Replays time by hand to check at which second the build alarm and the sleep alarm ring. A test
// sets up a plan or a sleep period, switches the alarm on, then lets ringsBetween move
// platform.clock and call the matching tick method. Sounds end up in the platform's recorded
// calls, where the tests read them back. The build alarm needs a run of the plan first, as it
// rings for a line of that run.
class Alarms : public ::testing::Test, public test::SessionFixture {
  protected:
    // One metal mine whose start is at 14:30:00 today (start 14:29:55 plus the 5 s click buffer).
    void planStartingAt1430() {
        Session& s = session();
        s.setDateBox(0, "18");
        s.setDateBox(1, "12");
        s.setDateBox(2, "2026");
        s.setDateBox(3, "14");
        s.setDateBox(4, "29");
        // The boxes end at the minute, so the run starts at 14:29:00; the 60 s buffer then puts
        // the first click at 14:30:00.
        s.setKlickPuffer(60);
        s.LV_Bauliste_DragDrop(UnitId::MetallMine);
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(s.Simulate(false));
        ASSERT_EQ(s.schedule().lines.at(0).time, "14:30:00");
    }
    // Ticks once a second from..to (inclusive) and returns the times at which a sound played.
    std::vector<std::string> ringsBetween(DateTime from, DateTime to, bool sleepTimer = false) {
        std::vector<std::string> rang;
        for (DateTime t = from; t <= to; t = t.plusSeconds(1)) {
            platform.clock = t;
            // Recorded sounds pile up over the whole test, so a tick's own rings are those added
            // after this count. A tick with two sounds would list its time twice.
            const std::size_t before = platform.of("sound").size();
            if (sleepTimer)
                session().tickSchlafweckfunktion();
            else
                session().tickBauWeckfunktion();
            for (std::size_t i = before; i < platform.of("sound").size(); ++i)
                rang.push_back(formatTime(t));
        }
        return rang;
    }
};

TEST_F(Alarms, LeadTimeTenRingsTenSecondsBeforeTheStart) {
    planStartingAt1430();
    session().setBauWeckfunktion(true);
    const auto rang =
        ringsBetween(*makeDateTime(2026, 12, 18, 14, 29, 0), *makeDateTime(2026, 12, 18, 14, 31, 0));
    // The test sets no lead time, so the preset ten seconds apply: 14:30:00 less 10 s. A single
    // entry for 121 ticks also shows that the alarm does not repeat in the seconds after.
    EXPECT_EQ(rang, std::vector<std::string>{"14:29:50"});
    EXPECT_EQ(platform.of("sound").at(0).text, path("mfx/alert.wav"));
}

// The silent runs after each edit move the schedule, the alarm stays with the last press.
TEST_F(Alarms, FollowTheLastPressNotTheSilentRuns) {
    planStartingAt1430();
    session().setBauWeckfunktion(true);
    session().setKlickPuffer(0); // the schedule's line now says 14:29:00
    ASSERT_EQ(session().schedule().lines.at(0).time, "14:29:00");
    EXPECT_EQ(ringsBetween(*makeDateTime(2026, 12, 18, 14, 28, 0), *makeDateTime(2026, 12, 18, 14, 31, 0)),
              std::vector<std::string>{"14:29:50"});
    // This run hands the new line to the alarm: 14:29:00 less 10 s gives 14:28:50. The clock jumps
    // back to 14:28:00 for the window, and the earlier ring does not block this one.
    ASSERT_TRUE(session().Simulate(false));
    EXPECT_EQ(ringsBetween(*makeDateTime(2026, 12, 18, 14, 28, 0), *makeDateTime(2026, 12, 18, 14, 31, 0)),
              std::vector<std::string>{"14:28:50"});
    session().mnu_DateiNeu_Click();
    // Switched on again after "Neu", so the silence below comes from the missing line and not from
    // an alarm that is off.
    session().setBauWeckfunktion(true);
    EXPECT_TRUE(
        ringsBetween(*makeDateTime(2026, 12, 18, 14, 28, 0), *makeDateTime(2026, 12, 18, 14, 31, 0)).empty());
}

TEST_F(Alarms, ConfiguredSoundIsPlayed) {
    // Written before the test first asks for the session, because the configuration is read once
    // and then kept in memory.
    write("config.cfg", "[SoundSettings]\r\nAlertsound=/tmp/klingel.wav\r\n");
    planStartingAt1430();
    session().setBauWeckfunktion(true);
    ringsBetween(*makeDateTime(2026, 12, 18, 14, 29, 50), *makeDateTime(2026, 12, 18, 14, 29, 50));
    ASSERT_EQ(platform.of("sound").size(), 1u);
    EXPECT_EQ(platform.of("sound")[0].text, "/tmp/klingel.wav");
}

TEST_F(Alarms, LineInThePastAndSwitchedOffAlarmStaySilent) {
    planStartingAt1430();
    session().setBauWeckfunktion(true);
    EXPECT_TRUE(
        ringsBetween(*makeDateTime(2026, 12, 18, 15, 0, 0), *makeDateTime(2026, 12, 18, 15, 1, 0)).empty());
    session().setBauWeckfunktion(false);
    EXPECT_TRUE(ringsBetween(*makeDateTime(2026, 12, 18, 14, 29, 45), *makeDateTime(2026, 12, 18, 14, 29, 55))
                    .empty());
    // An empty lead time means no alarm, not a lead of zero: the window runs to 14:30:05, so a
    // ring at the start itself would be caught too.
    session().setLeadTime("");
    session().setBauWeckfunktion(true);
    EXPECT_TRUE(ringsBetween(*makeDateTime(2026, 12, 18, 14, 29, 45), *makeDateTime(2026, 12, 18, 14, 30, 5))
                    .empty());
}

TEST_F(Alarms, SleepEndAtMidnightRingsOneMinuteBefore) {
    Session& s = session();
    s.setSleepDay(*makeDateTime(2026, 12, 18));
    s.setSleepInput(0, "22");
    s.setSleepInput(1, "00");
    // Two hours from 22:00 end exactly at midnight, so the ring one minute earlier falls on the
    // day before the end.
    s.setSleepInput(2, "2");
    s.setSleepInput(3, "0");
    s.Cmd_AddSchlafzeit_Click();
    ASSERT_EQ(s.sleep().rows().at(0).end, "19.12.2026");
    s.setSchlafzeitenwecker(true);
    const auto rang =
        ringsBetween(*makeDateTime(2026, 12, 18, 23, 58, 0), *makeDateTime(2026, 12, 19, 0, 1, 0), true);
    EXPECT_EQ(rang, std::vector<std::string>{"23:59:00"});
}

// 8 is backspace and 127 is delete. Sign, blank and decimal point are refused, which leaves whole
// numbers or an empty box.
TEST(AlarmKeys, LeadTimeAcceptsDigitsAndEditingKeysOnly) {
    for (char32_t c : {U'0', U'7', U'9', char32_t(8), char32_t(127)})
        EXPECT_TRUE(Session::acceptLeadTimeKey(c));
    for (char32_t c : {U'a', U'-', U' ', U'.', U'ä'})
        EXPECT_FALSE(Session::acceptLeadTimeKey(c));
}

} // namespace
} // namespace pw
