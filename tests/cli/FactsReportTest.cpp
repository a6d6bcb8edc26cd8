// The texts of the facts report: amounts, cause names and the reason part of a schedule tag.
#include "cli/FactsReport.h"
#include <gtest/gtest.h>
#include <limits>

using namespace pw;

// Raw values count ten-thousandths: 4406278 is 440 whole units and 6278 parts, and 50000 keeps its
// zeros as 5.0000. With -1 the whole part is 0, so the sign cannot come from it. The smallest
// 64-bit value has no positive counterpart, so negating it before splitting would overflow.
TEST(FactsReport, AmountsWithFourDecimalsAndAPoint) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0.0000"},
        {4406278, "440.6278"},
        {-14999722, "-1499.9722"},
        {-1, "-0.0001"},
        {50000, "5.0000"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& [raw, text] : cases)
        EXPECT_EQ(fixedPointText(Currency::fromRaw(raw)), text) << raw;
}

TEST(FactsReport, CauseNames) {
    const std::pair<WaitCause, const char*> cases[] = {
        {WaitCause::Resources, "ressourcen"}, {WaitCause::Queue, "warteschlange"},
        {WaitCause::Upgrading, "ausbau"},     {WaitCause::Requirement, "voraussetzung"},
        {WaitCause::Sleep, "schlafzeit"},     {WaitCause::ClickBuffer, "klickpuffer"},
    };
    for (const auto& [cause, name] : cases)
        EXPECT_STREQ(waitCauseName(cause), name);
}

// The reason is whatever follows the bar and its blanks; a tag without a bar yields an empty text,
// not the tag itself.
TEST(FactsReport, ReasonOfTag) {
    EXPECT_EQ(reasonOfTag("Montag 05.03.2007 12:30:05 | Es fehlten: 1544 Metall"), "Es fehlten: 1544 Metall");
    EXPECT_EQ(reasonOfTag("Dienstag 06.03.2007 04:03:09"), "");
}
