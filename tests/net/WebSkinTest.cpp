// The web skin download through the real session and the real web client, against a server on
// 127.0.0.1 that hands out copies of the standard skin.
#include "LocalHttpServer.h"
#include "NetPlatform.h"
#include "TestFolders.h"
#include "app/Session.h"
#include <gtest/gtest.h>
#include <memory>

namespace pw::test {
namespace {

// The numbers are file names, and their order is part of what is tested: addresses and requests
// are compared in sequence, and the tests that abort count on 210 being the twelfth.
constexpr int kDownloadOrder[] = {1,   2,   3,   4,   14,  21,  31,  401, 402, 403,
                                  212, 210, 204, 113, 110, 115, 120, 106, 202, 407};
// Fetched after the 20 numbered pictures, which makes deuterium the 23rd file.
constexpr const char* kResourceOrder[] = {"kristall", "metall", "deuterium", "energie"};

// The 24 files of a web skin below its address, in the order they are fetched.
std::vector<std::string> skinFiles() {
    // Each name starts with a slash, so it can be appended directly to a skin address or to a
    // local folder.
    std::vector<std::string> files;
    for (int n : kDownloadOrder)
        files.push_back("/gebaeude/" + std::to_string(n) + ".gif");
    for (const char* r : kResourceOrder)
        files.push_back(std::string("/images/") + r + ".gif");
    return files;
}

// Drives the session as the skin dialog would and then looks at three traces: the calls recorded
// by the platform, the requests logged by the server and the pictures the session has loaded.
class WebSkinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        session = std::make_unique<Session>(ProgramFolder(program.path()), platform);
    }

    // Option and address must be set before the click, which works with them. The downloads and
    // their questions run inside that click, so answers have to be scripted before this is called.
    void applyWebSkin(const std::string& address) {
        session->selectSkinOption(SkinOption::Web);
        session->setSkinAddress(address);
        session->Cmd_ApplySkin_Click();
    }

    // The local copy has the same layout below this folder as the skin has on the server, so one
    // name from skinFiles() fits both.
    std::string webskin(const std::string& file = {}) const {
        return program.path() + "/img/skins/temp_webskin" + file;
    }
    std::string standard(const std::string& file = {}) const {
        return program.path() + "/img/skins/standard" + file;
    }

    // Every picture but the points icon comes from below folder; the points icon from the
    // program folder.
    void expectPicturesFrom(const std::string& folder, std::size_t count) const {
        const auto& pictures = session->pictures();
        // count includes the points icon, so a complete skin gives 24 + 1 = 25. The ASSERT also
        // keeps front() from being called on an empty list.
        ASSERT_EQ(pictures.size(), count);
        EXPECT_EQ(pictures.front().slot, PictureSlot::points());
        EXPECT_EQ(pictures.front().path, program.path() + "/img/summe.gif");
        // Starts at 1 because the points icon at 0 has been checked already. rfind with position 0
        // tests for a prefix, and the added slash keeps a folder whose name merely begins the same
        // from matching.
        for (std::size_t i = 1; i < pictures.size(); ++i)
            EXPECT_EQ(pictures[i].path.rfind(folder + "/", 0), 0u) << pictures[i].path;
    }

    // Lists the addresses asked for, including those that failed, because NetPlatform records
    // before it downloads.
    std::vector<std::string> downloadedUrls() const {
        std::vector<std::string> urls;
        for (const RecordedCall& c : platform.of("download"))
            urls.push_back(c.text);
        return urls;
    }

    ProgramDir program;
    WebDir web;
    LocalHttpServer server{web.qpath()};
    NetPlatform platform;
    std::unique_ptr<Session> session;
};

TEST_F(WebSkinTest, CompleteSkinIsCopiedAndLoadedFromTheLocalCopy) {
    const std::string address = server.address("/skin");
    applyWebSkin(address);

    const auto messages = platform.of("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Der folgende Vorgang kann einige Sekunden dauern, je nach Internet-Anbindung...");
    EXPECT_EQ(messages[0].title, "Fortsetzen...");
    EXPECT_EQ(messages[0].icon, MsgIcon::Information);
    EXPECT_TRUE(platform.of("question").empty());

    std::vector<std::string> expectedUrls;
    QStringList expectedRequests;
    for (const std::string& f : skinFiles()) {
        // The platform sees the full address, the server only the path, so the two lists are built
        // side by side.
        expectedUrls.push_back(address + f);
        expectedRequests.append(QString::fromStdString("/skin" + f));
    }
    EXPECT_EQ(downloadedUrls(), expectedUrls);
    EXPECT_EQ(server.requests, expectedRequests);
    for (const std::string& f : skinFiles())
        EXPECT_EQ(readAll(webskin(f)), readAll(web.path() + "/skin" + f)) << f;

    expectPicturesFrom(webskin(), 25);
    // The setting keeps the web address even though the pictures now come from the local copy.
    EXPECT_EQ(session->skin().txt_Pfad, address);
    EXPECT_FALSE(session->skin().downloading);
    EXPECT_FALSE(exists(program.path() + "/config.cfg")); // the choice is written only at shutdown
}

TEST_F(WebSkinTest, MissingFileAnsweredNoContinuesAndEndsWithTheLocalCopy) {
    std::filesystem::remove(web.path() + "/skin/gebaeude/210.gif");
    // An old copy must not survive the failed download.
    std::filesystem::create_directories(webskin("/gebaeude"));
    {
        // The inner block closes the file before the skin is applied, so the old text is really on
        // disk by then.
        QFile old(QString::fromStdString(webskin("/gebaeude/210.gif")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    // The question is whether to abort, so No means carry on with the next file.
    platform.answers = {false};

    applyWebSkin(server.address("/skin"));

    const auto questions = platform.of("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "\"/gebaeude/210.gif\" konnte nicht von der angegebenen URL geladen "
                                 "werden...\n\nVorgang abbrechen ?");
    EXPECT_EQ(questions[0].title, "Download-Fehler...");
    EXPECT_EQ(questions[0].icon, MsgIcon::Exclamation);
    // All 24 files were tried; the failed one in the middle did not end the run.
    EXPECT_EQ(platform.of("download").size(), 24u);
    EXPECT_FALSE(exists(webskin("/gebaeude/210.gif")));

    // 25 less the missing one. Its place stays empty and is not filled from the standard skin.
    expectPicturesFrom(webskin(), 24);
    // 210.gif is this unit's picture, so its slot is the one that must be absent.
    for (const PictureLoad& p : session->pictures())
        EXPECT_NE(p.slot, PictureSlot::ofUnit(UnitId::Spionagesonde));
}

TEST_F(WebSkinTest, MissingFileAnsweredYesFallsBackToTheStandardSkin) {
    std::filesystem::remove(web.path() + "/skin/gebaeude/210.gif");
    platform.answers = {true};

    applyWebSkin(server.address("/skin"));

    EXPECT_EQ(platform.of("question").size(), 1u);
    const auto urls = downloadedUrls();
    ASSERT_EQ(urls.size(), 12u); // stopped at the twelfth file, 210.gif
    EXPECT_EQ(urls.back(), server.address("/skin/gebaeude/210.gif"));
    // After an abort the eleven files already fetched are not used: the whole set comes from the
    // standard skin.
    expectPicturesFrom(standard(), 25);
}

// Aborting works in the second group of files too. The 20 numbered pictures and two icons succeed,
// and deuterium is download 20 + 3 = 23.
TEST_F(WebSkinTest, MissingResourceIconAnsweredYesFallsBackToTheStandardSkin) {
    std::filesystem::remove(web.path() + "/skin/images/deuterium.gif");
    platform.answers = {true};

    applyWebSkin(server.address("/skin"));

    const auto questions = platform.of("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "\"/images/deuterium.gif\" konnte nicht von der angegebenen URL geladen "
                                 "werden...\n\nVorgang abbrechen ?");
    EXPECT_EQ(platform.of("download").size(), 23u);
    expectPicturesFrom(standard(), 25);
}

TEST_F(WebSkinTest, TrailingSlashGivesDoubleSlashesAndIsRemovedAfterwards) {
    const std::string address = server.address("/skin/");
    applyWebSkin(address);

    const auto urls = downloadedUrls();
    ASSERT_EQ(urls.size(), 24u);
    // The address is used as typed during the download, so its slash meets the one at the start of
    // each file name. The server treats the run as one slash and still finds the files.
    EXPECT_EQ(urls.front(), server.address("/skin//gebaeude/1.gif"));
    EXPECT_EQ(urls.back(), server.address("/skin//images/energie.gif"));
    ASSERT_EQ(server.requests.size(), 24);
    EXPECT_EQ(server.requests.front(), QStringLiteral("/skin//gebaeude/1.gif"));
    EXPECT_TRUE(platform.of("question").empty());

    expectPicturesFrom(webskin(), 25);
    // The slash is dropped from the stored address once the skin has been applied.
    EXPECT_EQ(session->skin().txt_Pfad, server.address("/skin"));
}

TEST_F(WebSkinTest, UnreachableServerAsksForEveryFileUntilAborted) {
    const std::string address = "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/skin";
    // No, No, Yes: the run goes on after the first and second file and stops at the third. That
    // gives three questions and three downloads, and the other 21 files are not tried.
    platform.answers = {false, false, true};

    applyWebSkin(address);

    EXPECT_EQ(platform.of("question").size(), 3u);
    EXPECT_EQ(platform.of("download").size(), 3u);
    expectPicturesFrom(standard(), 25);
}

} // namespace
} // namespace pw::test
