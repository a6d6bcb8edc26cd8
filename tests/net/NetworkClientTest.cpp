// The blocking web client against a real server on 127.0.0.1.
#include "ui/NetworkClient.h"
#include "LocalHttpServer.h"
#include "TestFolders.h"
#include "ui/QtPlatform.h"
#include "ui/UiText.h"
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Milliseconds for calls that should end for some other reason; calls that should run into the
// time-out pass 300 instead.
constexpr int kTimeout = 5000;

// The download target is a folder of its own, apart from the one being served, so its listing
// shows just what the client left behind. web is declared before server, which takes its path.
class NetworkClientTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The names in the download folder: the target file and nothing else may be there.
    QStringList downloadFolderEntries() const {
        // Hidden entries are listed too, so a leftover partial file with a dotted name would be
        // noticed, as would a folder.
        return QDir(qpath(target)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString targetFile() const { return qpath(target) + QStringLiteral("/1.gif"); }

    WebDir web;
    LocalHttpServer server{web.qpath()};
    TempDir target;
};

TEST_F(NetworkClientTest, FetchReturnsTheBodyExactly) {
    web.write("planwerkversion.txt", "1.0.1\r\n");
    const auto body = net::fetch(server.url(QStringLiteral("/planwerkversion.txt")), 4096, kTimeout);
    ASSERT_TRUE(body);
    // The line break must survive: the client neither trims the text nor converts line ends.
    EXPECT_EQ(*body, QByteArray("1.0.1\r\n"));
    // One entry also shows that the file was asked for once, without a retry.
    EXPECT_EQ(server.requests, QStringList{QStringLiteral("/planwerkversion.txt")});
}

// The desktop platform reaches the same client through the services module it loads.
TEST_F(NetworkClientTest, DesktopPlatformFetchesThroughTheServicesModule) {
    web.write("planwerkversion.txt", "1.0.1\r\n");
    ui::QtPlatform platform(QStringLiteral(PW_BUILD_PROGRAM_DIR));
    EXPECT_EQ(platform.fetchText(ui::ss(server.url(QStringLiteral("/planwerkversion.txt")))), "1.0.1\r\n");
    EXPECT_NE(platform.services(), nullptr);
}

// An empty body is a success holding no bytes, while a failure holds no value at all. Callers must
// therefore test the optional and not the length of the text.
TEST_F(NetworkClientTest, FetchOfAnEmptyFileIsAnEmptyText) {
    web.write("leer.txt", "");
    const auto body = net::fetch(server.url(QStringLiteral("/leer.txt")), 4096, kTimeout);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isEmpty());
}

// The server's 404 carries the body "not found", which must not come back as if it were the file's
// text.
TEST_F(NetworkClientTest, MissingFileFails) {
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/planwerkversion.txt")), 4096, kTimeout));
}

// The 500 answer has a body as well, "status body"; the status alone decides that the fetch fails.
TEST_F(NetworkClientTest, StatusOutside2xxFails) {
    server.addStatus(QStringLiteral("/kaputt.txt"), 500);
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/kaputt.txt")), 4096, kTimeout));
}

// The cap is inclusive: 4096 bytes pass with a cap of 4096 and 4097 fail. A body that is too long
// is refused as a whole, not shortened to the cap.
TEST_F(NetworkClientTest, BodyAtTheCapIsAcceptedOneByteMoreIsNot) {
    web.write("genau.txt", QByteArray(4096, 'v'));
    web.write("zuviel.txt", QByteArray(4097, 'v'));
    const auto exact = net::fetch(server.url(QStringLiteral("/genau.txt")), 4096, kTimeout);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 4096);
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/zuviel.txt")), 4096, kTimeout));
}

TEST_F(NetworkClientTest, TenKibVersionFileFails) {
    web.write("planwerkversion.txt", QByteArray(10 * 1024, '1'));
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/planwerkversion.txt")), 4096, kTimeout));
}

// With no Content-Length the client can notice the excess only from the bytes it receives: 65536
// here against a cap of 4096. The small file shows that a missing length is no failure in itself.
TEST_F(NetworkClientTest, OversizedBodyWithoutAnnouncedLengthFails) {
    server.addUnannounced(QStringLiteral("/gross.txt"), QByteArray(64 * 1024, 'g'));
    server.addUnannounced(QStringLiteral("/klein.txt"), QByteArray("1.0.1"));
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/gross.txt")), 4096, kTimeout));
    const auto small = net::fetch(server.url(QStringLiteral("/klein.txt")), 4096, kTimeout);
    ASSERT_TRUE(small);
    EXPECT_EQ(*small, QByteArray("1.0.1"));
}

TEST_F(NetworkClientTest, ServerThatNeverAnswersTimesOutPromptly) {
    server.setSilent(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/planwerkversion.txt")), 4096, 300));
    // The lower limit leaves 50 ms for timers that fire a little early. The upper one is loose
    // enough for a busy machine, yet still below kTimeout.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 3000);
    // The request did arrive, so the failure came from waiting and not from a refused connection.
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(NetworkClientTest, SlowAnswerWithinTheTimeOutArrives) {
    web.write("planwerkversion.txt", "1.0.1");
    server.setDelayMs(200);
    EXPECT_EQ(net::fetch(server.url(QStringLiteral("/planwerkversion.txt")), 4096, kTimeout),
              QByteArray("1.0.1"));
}

TEST_F(NetworkClientTest, SlowAnswerBeyondTheTimeOutFails) {
    web.write("planwerkversion.txt", "1.0.1");
    // The answer would be due 1200 ms after the client has given up at 300 ms.
    server.setDelayMs(1500);
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/planwerkversion.txt")), 4096, 300));
}

TEST_F(NetworkClientTest, ClosedPortFails) {
    const QString url = QStringLiteral("http://127.0.0.1:") + QString::number(LocalHttpServer::closedPort()) +
                        QStringLiteral("/planwerkversion.txt");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(net::fetch(url, 4096, kTimeout));
    // Staying below the 5000 ms of kTimeout shows that the refused connection is reported directly
    // and not only when the time runs out.
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(NetworkClientTest, OnlyHttpAndHttpsAddressesAreTried) {
    web.write("planwerkversion.txt", "1.0.1");
    const QString port = QString::number(server.port());
    // The file address names an existing file and the data address carries its own text, so a
    // client that accepted these schemes would succeed and fail the test. The others lack a usable
    // scheme, a host or everything.
    const QString refused[] = {
        QStringLiteral("file://") + web.qpath() + QStringLiteral("/planwerkversion.txt"),
        QStringLiteral("ftp://127.0.0.1:") + port + QStringLiteral("/planwerkversion.txt"),
        QStringLiteral("data:text/plain,1.0.1"),
        QStringLiteral("127.0.0.1:") + port + QStringLiteral("/planwerkversion.txt"),
        QStringLiteral("http://"),
        QString(),
    };
    for (const QString& url : refused) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(net::fetch(url, 4096, kTimeout)) << url.toStdString();
        // Half a second leaves no room for waiting on a connection: the address has to be turned
        // down straight away.
        EXPECT_LT(clock.elapsed(), 500) << url.toStdString();
    }
    // The ftp address and the one without a scheme carry this server's port, so the empty log
    // shows that no request was made for them.
    EXPECT_TRUE(server.requests.isEmpty());
    // Scheme names are matched regardless of case. This success also proves that server and file
    // were in order while the other addresses were refused.
    EXPECT_TRUE(net::fetch(
        QStringLiteral("HTTP://127.0.0.1:") + port + QStringLiteral("/planwerkversion.txt"), 4096, kTimeout));
}

// The chain runs /r0 to /r5 and then to ziel.txt. Starting at /r5 takes one redirect, at /r1 five,
// which is still allowed, and at /r0 six, which is one too many.
TEST_F(NetworkClientTest, RedirectsAreFollowedUpToFive) {
    web.write("ziel.txt", "angekommen");
    server.addRedirect(QStringLiteral("/r1"), server.url(QStringLiteral("/r2")));
    server.addRedirect(QStringLiteral("/r2"), server.url(QStringLiteral("/r3")));
    server.addRedirect(QStringLiteral("/r3"), server.url(QStringLiteral("/r4")));
    server.addRedirect(QStringLiteral("/r4"), server.url(QStringLiteral("/r5")));
    server.addRedirect(QStringLiteral("/r5"), server.url(QStringLiteral("/ziel.txt")));
    server.addRedirect(QStringLiteral("/r0"), server.url(QStringLiteral("/r1")));
    EXPECT_EQ(net::fetch(server.url(QStringLiteral("/r5")), 4096, kTimeout), QByteArray("angekommen"));
    EXPECT_EQ(net::fetch(server.url(QStringLiteral("/r1")), 4096, kTimeout), QByteArray("angekommen"));
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/r0")), 4096, kTimeout)); // six in a row
}

// The rule on schemes must hold for the target of a redirect and not just for the first address.
// The file exists and is readable, so following the link would deliver its text.
TEST_F(NetworkClientTest, RedirectToAnotherSchemeFails) {
    web.write("planwerkversion.txt", "1.0.1");
    server.addRedirect(QStringLiteral("/datei"),
                       QStringLiteral("file://") + web.qpath() + QStringLiteral("/planwerkversion.txt"));
    server.addRedirect(QStringLiteral("/ftp"), QStringLiteral("ftp://127.0.0.1:") +
                                                   QString::number(server.port()) +
                                                   QStringLiteral("/planwerkversion.txt"));
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/datei")), 4096, kTimeout));
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/ftp")), 4096, kTimeout));
}

// Neither path ever leads to a body, so the fetch can end only by giving up.
TEST_F(NetworkClientTest, RedirectLoopFails) {
    server.addRedirect(QStringLiteral("/a"), server.url(QStringLiteral("/b")));
    server.addRedirect(QStringLiteral("/b"), server.url(QStringLiteral("/a")));
    EXPECT_FALSE(net::fetch(server.url(QStringLiteral("/a")), 4096, kTimeout));
}

TEST_F(NetworkClientTest, DownloadWritesTheFileAndNothingElse) {
    // 1 << 20 is 1048576 bytes, the same cap that NetPlatform uses for pictures.
    ASSERT_TRUE(net::downloadToFile(server.url(QStringLiteral("/skin/gebaeude/1.gif")), targetFile(), 1 << 20,
                                    kTimeout));
    EXPECT_EQ(readAll(targetFile().toStdString()), readAll(web.path() + "/skin/gebaeude/1.gif"));
    // Anything the client needed on the way, such as a temporary file, must be gone by the time it
    // returns.
    EXPECT_EQ(downloadFolderEntries(), QStringList{QStringLiteral("1.gif")});
}

TEST_F(NetworkClientTest, DownloadReplacesAnOldCopy) {
    QFile old(targetFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    // Closing writes the text out, so a complete old file is in place when the download starts.
    old.close();
    ASSERT_TRUE(net::downloadToFile(server.url(QStringLiteral("/skin/gebaeude/1.gif")), targetFile(), 1 << 20,
                                    kTimeout));
    EXPECT_EQ(readAll(targetFile().toStdString()), readAll(web.path() + "/skin/gebaeude/1.gif"));
    EXPECT_EQ(downloadFolderEntries(), QStringList{QStringLiteral("1.gif")});
}

// Covers a 404, a body over the cap, an error status and a refused scheme. The second is 8192
// bytes against a cap of 4096 with no length announced, so the excess shows only once data is
// coming in.
TEST_F(NetworkClientTest, FailedDownloadLeavesNoFile) {
    server.addUnannounced(QStringLiteral("/gross.gif"), QByteArray(8192, 'g'));
    server.addStatus(QStringLiteral("/kaputt.gif"), 500);
    const QString failing[] = {
        server.url(QStringLiteral("/fehlt.gif")), server.url(QStringLiteral("/gross.gif")),
        server.url(QStringLiteral("/kaputt.gif")), QStringLiteral("ftp://127.0.0.1/1.gif")};
    for (const QString& url : failing) {
        EXPECT_FALSE(net::downloadToFile(url, targetFile(), 4096, kTimeout)) << url.toStdString();
        // Checked after each address, so a leftover is reported with the address that caused it.
        EXPECT_TRUE(downloadFolderEntries().isEmpty()) << url.toStdString();
    }
}

// A failed download takes the old file away as well. Otherwise a caller that looks for the file
// afterwards would take the old picture for the new one.
TEST_F(NetworkClientTest, FailedDownloadRemovesAnOldCopy) {
    QFile old(targetFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    EXPECT_FALSE(
        net::downloadToFile(server.url(QStringLiteral("/fehlt.gif")), targetFile(), 1 << 20, kTimeout));
    EXPECT_TRUE(downloadFolderEntries().isEmpty());
}

TEST_F(NetworkClientTest, TimedOutDownloadLeavesNoFile) {
    server.setSilent(true);
    EXPECT_FALSE(
        net::downloadToFile(server.url(QStringLiteral("/skin/gebaeude/1.gif")), targetFile(), 1 << 20, 300));
    // Not even an empty file may remain when no byte of the answer has arrived.
    EXPECT_TRUE(downloadFolderEntries().isEmpty());
}

// The client does not create parent folders, so callers have to do it beforehand. The listing
// includes folders and would show "fehlt" if it had been made.
TEST_F(NetworkClientTest, DownloadIntoAMissingFolderFailsWithoutCreatingIt) {
    const QString nowhere = qpath(target) + QStringLiteral("/fehlt/1.gif");
    EXPECT_FALSE(
        net::downloadToFile(server.url(QStringLiteral("/skin/gebaeude/1.gif")), nowhere, 1 << 20, kTimeout));
    EXPECT_TRUE(downloadFolderEntries().isEmpty());
}

TEST_F(NetworkClientTest, DownloadReplacesALinkInsteadOfWritingThroughIt) {
    TempDir elsewhere;
    const QString victim = qpath(elsewhere) + QStringLiteral("/bleibt.txt");
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("unberührt");
    v.close();
    // Puts a link in the target's place that points to the file in the other folder. Opening the
    // target for writing would follow it and overwrite that file.
    ASSERT_TRUE(QFile::link(victim, targetFile()));
    ASSERT_TRUE(net::downloadToFile(server.url(QStringLiteral("/skin/gebaeude/1.gif")), targetFile(), 1 << 20,
                                    kTimeout));
    // The link itself has to give way to an ordinary file, while the file it pointed to keeps its
    // content.
    EXPECT_FALSE(QFileInfo(targetFile()).isSymLink());
    EXPECT_EQ(readAll(victim.toStdString()), QByteArray("unberührt"));
    EXPECT_EQ(readAll(targetFile().toStdString()), readAll(web.path() + "/skin/gebaeude/1.gif"));
}

} // namespace
} // namespace pw::test
