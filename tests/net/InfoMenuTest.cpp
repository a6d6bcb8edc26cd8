// The Info menu's network side: the update check against a server on 127.0.0.1, the homepage
// and the donation links.
#include "LocalHttpServer.h"
#include "NetPlatform.h"
#include "TestFolders.h"
#include "app/Session.h"
#include <gtest/gtest.h>
#include <memory>

namespace pw::test {
namespace {

// A successful check ends in one question, whether the versions match or not. Both wordings close
// with this text, so each test expects its version sentence plus kTail.
const std::string kTail =
    "\nMöglicherweise habe ich aber auch nur vergessen die Versions-Datei auf dem Server zu "
    "ändern...\n\nHersteller-Homepage aufrufen ?";
// Expected after the server's base address when the question is answered Yes. The base is taken
// from the running server because its port differs from run to run.
const std::string kDownloadPage = "/modules.php?name=Downloads&d_op=viewdownload&cid=9";

// Runs a real Session on a recording platform that fetches over the network. The order of the
// members matters: web must exist before server takes its path, and session comes last so that it
// is destroyed before the platform it was given.
class InfoMenuTest : public ::testing::Test {
  protected:
    // The server has to listen before its address is read, since the port is known only then. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        session = std::make_unique<Session>(ProgramFolder(program.path()), platform);
        pointAt(server.address());
    }

    // Changes the server address and writes the other settings back as they were read, so the
    // donation fields keep their values.
    void pointAt(const std::string& address) {
        Session::BuildSettings b = session->buildSettings();
        b.server = address;
        session->setBuildSettings(b);
    }

    ProgramDir program;
    WebDir web;
    LocalHttpServer server{web.qpath()};
    NetPlatform platform;
    std::unique_ptr<Session> session;
};

TEST_F(InfoMenuTest, SessionStartsWithTheBuildsSettings) {
    // A second session is needed because SetUp has already pointed the fixture's own one at the
    // local server.
    Session fresh(ProgramFolder(program.path()), platform);
    const Session::BuildSettings d = Session::defaultBuildSettings();
    EXPECT_EQ(fresh.buildSettings().server, d.server);
    EXPECT_EQ(fresh.buildSettings().donateHost, d.donateHost);
    EXPECT_EQ(fresh.buildSettings().programmer1, d.programmer1);
    EXPECT_FALSE(d.server.empty());
}

TEST_F(InfoMenuTest, EqualVersionAnsweredNoOpensNothing) {
    web.write("planwerkversion.txt", "1.0.1");
    // Answers must be scripted before the click, because the question is asked while the call
    // runs. false stands for No.
    platform.answers = {false};
    session->mnu_UpdateCheck_Click();

    const auto fetches = platform.of("fetch");
    ASSERT_EQ(fetches.size(), 1u);
    // NetPlatform records a fetch before it goes to the network, so this list holds the attempts,
    // successful or not.
    EXPECT_EQ(fetches[0].text, server.address("/planwerkversion.txt"));
    const auto questions = platform.of("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Deine Version (v1.0.1) scheint die aktuelle zu sein!" + kTail);
    EXPECT_EQ(questions[0].title, "Version-Check...");
    EXPECT_EQ(questions[0].icon, MsgIcon::Information);
    EXPECT_TRUE(platform.of("url").empty());
    EXPECT_TRUE(platform.of("message").empty());
}

TEST_F(InfoMenuTest, EqualVersionAnsweredYesOpensTheDownloadPage) {
    web.write("planwerkversion.txt", "1.0.1");
    platform.answers = {true};
    session->mnu_UpdateCheck_Click();

    const auto urls = platform.of("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text, server.address() + kDownloadPage);
}

// The fetched text is compared as it is, without trimming: "1.0.1\n" has six characters and
// "1.0.1" five, so they differ. The line break then shows up inside the parentheses of the
// question.
TEST_F(InfoMenuTest, TrailingLineBreakMakesTheVersionDiffer) {
    web.write("planwerkversion.txt", "1.0.1\n");
    platform.answers = {true};
    session->mnu_UpdateCheck_Click();

    const auto questions = platform.of("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text,
              "Deine Version (v1.0.1) scheint NICHT die aktuelle (v1.0.1\n)zu sein!" + kTail);
    EXPECT_EQ(questions[0].title, "Version-Check...");
    // Yes leads to the same page as it does with an equal version.
    const auto urls = platform.of("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text, server.address() + kDownloadPage);
}

TEST_F(InfoMenuTest, NewerVersionIsNamed) {
    web.write("planwerkversion.txt", "1.0.2");
    session->mnu_UpdateCheck_Click(); // no answer scripted: No
    const auto questions = platform.of("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text,
              "Deine Version (v1.0.1) scheint NICHT die aktuelle (v1.0.2)zu sein!" + kTail);
    EXPECT_TRUE(platform.of("url").empty());
}

// Shared by the tests in which no version text arrives: one critical message, then the check ends
// without a question or a page. The ASSERT on the size leaves this helper before messages[0] is
// read from an empty list.
void expectFetchFailure(const RecordingPlatform& platform) {
    const auto messages = platform.of("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Die Versions-Datei konnte nicht geladen werden...");
    EXPECT_EQ(messages[0].title, "Schwerer Ausnahmefehler 1337 !");
    EXPECT_EQ(messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(platform.of("question").empty());
    EXPECT_TRUE(platform.of("url").empty());
}

TEST_F(InfoMenuTest, UnreachableServerReportsTheFailure) {
    pointAt("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()));
    session->mnu_UpdateCheck_Click();
    expectFetchFailure(platform);
}

// Nothing was written to the web folder, so the server answers 404. The user sees the same message
// as when no connection is possible.
TEST_F(InfoMenuTest, MissingVersionFileReportsTheFailure) {
    session->mnu_UpdateCheck_Click();
    expectFetchFailure(platform);
}

TEST_F(InfoMenuTest, OversizedVersionFileReportsTheFailure) {
    // 10 * 1024 = 10240 bytes, well above the 4096 of NetPlatform::kVersionCap.
    web.write("planwerkversion.txt", QByteArray(10 * 1024, '1'));
    session->mnu_UpdateCheck_Click();
    expectFetchFailure(platform);
}

TEST_F(InfoMenuTest, SilentServerReportsTheFailureAfterTheTimeOut) {
    server.setSilent(true);
    // The server takes the request but sends nothing, so the time-out has to end the call. 300 ms
    // replaces the default 5000 to keep the test short.
    platform.timeoutMs = 300;
    session->mnu_UpdateCheck_Click();
    expectFetchFailure(platform);
}

TEST_F(InfoMenuTest, HomepageIsTheServerItself) {
    session->openHomepage();
    const auto urls = platform.of("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text, server.address());
}

// Adds known donation settings to the Info menu fixture. The base SetUp must run first because it
// creates the session that is changed here.
class DonationTest : public InfoMenuTest {
  protected:
    void SetUp() override {
        InfoMenuTest::SetUp();
        Session::BuildSettings b = session->buildSettings();
        b.donateHost = "https://zahlung.invalid";
        b.donateAccount = "spenden@planwerk.invalid";
        // Two different accounts let the link show which one was chosen: the first for a fixed
        // amount, this one for an empty amount.
        b.donateAccountFree = "frei-spenden@planwerk.invalid";
        session->setBuildSettings(b);
    }
};

TEST_F(DonationTest, FixedAmountLink) {
    // The amount is passed in already escaped and must appear unchanged: "2%2e00" means 2.00, and
    // escaping it again would give "2%252e00". In the account and the texts, '@' becomes %40, '.'
    // becomes %2e and '-' becomes %2d, with lower-case hex digits.
    EXPECT_EQ(session->donationUrl("2%2e00"),
              "https://zahlung.invalid/cgi-bin/webscr?cmd=_xclick&business=spenden%40planwerk%2einvalid"
              "&item_name=Spende%20f%c3%bcr%20das%20PlanWerk%2dProjekt&amount=2%2e00&no_shipping=1"
              "&cn=Optionales%20%2d%2d%3eSpenderliste&tax=0&currency_code=EUR&lc=DE&bn=PP%2dDonationsBF"
              "&charset=UTF%2d8");
}

TEST_F(DonationTest, FreeAmountLinkHasNoNoteAndNoAmount) {
    // An empty amount changes three things at once: the other account is used, the amount field is
    // left out and no_note=1 is added.
    const std::string url = session->donationUrl("");
    EXPECT_EQ(
        url, "https://zahlung.invalid/cgi-bin/webscr?cmd=_xclick&business=frei%2dspenden%40planwerk%2einvalid"
             "&item_name=Spende%20f%c3%bcr%20das%20PlanWerk%2dProjekt&no_shipping=1&no_note=1"
             "&cn=Optionales%20%2d%2d%3eSpenderliste&tax=0&currency_code=EUR&lc=DE&bn=PP%2dDonationsBF"
             "&charset=UTF%2d8");
    EXPECT_EQ(url.find("amount="), std::string::npos);
}

TEST_F(DonationTest, EveryFixedAmountCarriesItsAmountAndNoNote) {
    for (const char* amount : {"0%2e50", "1%2e00", "2%2e00", "5%2e00", "10%2e00"}) {
        const std::string url = session->donationUrl(amount);
        // The neighbouring field names are part of the search, so the amount has to match as a
        // whole and stand in its place before no_shipping.
        EXPECT_NE(url.find(std::string("&amount=") + amount + "&no_shipping=1"), std::string::npos) << url;
        EXPECT_EQ(url.find("no_note"), std::string::npos) << url;
    }
}

TEST_F(DonationTest, OpenDonationOpensTheLink) {
    session->openDonation("0%2e50");
    const auto urls = platform.of("url");
    ASSERT_EQ(urls.size(), 1u);
    // The link's content is pinned down by the tests above; here only the opening of that same
    // link matters.
    EXPECT_EQ(urls[0].text, session->donationUrl("0%2e50"));
}

} // namespace
} // namespace pw::test
