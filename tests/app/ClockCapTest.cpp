// A start state that puts the run's clock at its end (second 2147483647): a job that runs that
// long, or a level no run can reach the costs of. The window and the runner tell which job or
// entry is to blame instead of the stocks such a run shows, and the run counts as stopped.
#include "app/PlanRun.h"
#include "support/PlanText.h"
#include "support/SessionFixture.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

constexpr const char* kWhichTime = ", die die Simulation rechnen kann (2147483647 Sekunden, gut 68 Jahre)";

std::string withStart(const std::vector<std::string>& items, const std::string& start) {
    return planBytes(items) + "[Startzustand]\r\n" + start;
}

TEST(ClockCap, TheJobOrEntryToBlameIsNamed) {
    const std::string jobText =
        std::string("Der laufende Auftrag \"Metallmine\" aus dem Startzustand belegt die "
                    "Warteschlange bis zum Ende der Zeit") +
        kWhichTime + ": \"Metallmine: 2\" und alles danach könnte erst später beginnen...";
    const struct {
        const char* what;
        std::string plan;
        std::string message; // empty: the run goes through
    } cases[] = {
        {"a job of the largest remaining time", withStart({"GM", "FE", "GK"}, "Auftrag_G=GM:2147483647\r\n"),
         jobText},
        {"a job one click buffer short of it", withStart({"GM", "FE"}, "Auftrag_G=GM:2147483641\r\n"),
         jobText},
        {"a research job: only its queue waits",
         withStart({"GM", "GK"}, "GF=1\r\nAuftrag_F=FE:2147483647\r\n"), ""},
        {"level 99 and one more", withStart({"GK", "GM"}, "GM=99\r\n"),
         std::string("\"Metallmine: 100\" könnte erst nach dem Ende der Zeit beginnen") + kWhichTime + "..."},
        {"a level that can still be built", withStart({"GM"}, "GM=20\r\n"), ""},
    };
    for (const auto& c : cases) {
        SessionFixture h;
        const bool ran = h.load(c.plan);
        if (c.message.empty()) {
            EXPECT_TRUE(ran) << c.what;
            EXPECT_TRUE(h.messages().empty()) << c.what;
        } else {
            EXPECT_FALSE(ran) << c.what;
            EXPECT_EQ(h.messages(), std::vector<std::string>{c.message}) << c.what;
            EXPECT_EQ(h.platform.of("message").at(0).title, "Schwerer Ausnahmefehler 1337 !");
        }
        // The runner's reading of the same file: stopped (exit 1), the one message, the schedule kept.
        const FileRun r = runFile(h.path("plan.pwf"), false);
        EXPECT_EQ(r.completed, c.message.empty()) << c.what;
        if (!c.message.empty()) {
            ASSERT_EQ(r.messages.size(), 1u) << c.what;
            EXPECT_EQ(r.messages[0].text, c.message);
            EXPECT_FALSE(r.schedule.lines.empty());
        }
    }
}

} // namespace
} // namespace pw::test
