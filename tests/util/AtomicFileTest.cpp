/*
 * Exercises the file helpers on real files: replacing a file whole, reading with a size limit,
 * writing to a target of whatever kind, and telling whether two paths name one file. Tests set up
 * a temporary folder of their own, act on it, then look at the content, the file kinds or the
 * number of entries left behind. Failures matter as much as successes here, so refused calls are
 * followed by checks that nothing was created, changed or left open. The FIFO transfer needs a
 * second thread, since writer and reader wait for each other.
 */
#include "util/AtomicFile.h"

#include "support/DeviceNodes.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace pw {
namespace {

// Counts direct entries, dot files included, without going into subfolders. That finds a leftover
// temporary file, and on /proc/self/fd it counts open descriptors.
std::size_t entriesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(AtomicFile, WriteReplacesAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const std::string path = dir.file("config.cfg");
    // The length 6 is needed because of the embedded NUL: without it the string would end after
    // "a". The CR, LF and 0xE4 bytes show that neither line ends nor encoding are converted.
    const std::string bytes("a\0b\r\n\xE4", 6);
    ASSERT_TRUE(writeFileAtomically(path, bytes));
    EXPECT_EQ(readWholeFile(path), bytes);
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(readWholeFile(path), "new");
    ASSERT_TRUE(writeFileAtomically(path, ""));
    EXPECT_EQ(readWholeFile(path), "");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(AtomicFile, KeepsThePermissionsOfTheReplacedFile) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    ASSERT_TRUE(writeFileAtomically(path, "1"));
    ::chmod(path.c_str(), 0640);
    // Renaming a freshly made file over the old one would bring the new file's mode with it, so
    // 0640 has to be carried over on purpose.
    ASSERT_TRUE(writeFileAtomically(path, "2"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, FailuresCreateNothing) {
    test::TempDir dir;
    EXPECT_FALSE(writeFileAtomically(dir.file("missing/x.cfg"), "x"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
    std::filesystem::create_directory(dir.path() / "folder");
    EXPECT_FALSE(writeFileAtomically(dir.file("folder"), "x")); // a folder is not replaced
    EXPECT_FALSE(writeFileAtomically("", "x"));
    // The one entry is "folder" itself, so the refused writes left no temporary file either.
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder"));
}

TEST(AtomicFile, ReadOnlyFileIsNotReplaced) {
    // Permission bits do not hold back the superuser, so the refusal expected below could not be
    // seen.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    test::TempDir dir;
    const std::string path = dir.file("ro.cfg");
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    ::chmod(path.c_str(), 0444);
    // A rename needs write permission on the folder only, so mode 0444 on the file would not stop
    // it by itself. The refusal has to come from looking at the file's own permission.
    EXPECT_FALSE(writeFileAtomically(path, "new"));
    EXPECT_EQ(readWholeFile(path), "old");
}

TEST(AtomicFile, ReadRefusesLargeFilesFoldersAndMissingFiles) {
    test::TempDir dir;
    const std::string path = dir.file("big.bin");
    std::ofstream(path, std::ios::binary) << std::string(200000, 'x');
    // The limit is inclusive: 200000 bytes pass at 200000, and at 199999 the read gives no value
    // rather than a shortened one.
    EXPECT_EQ(readWholeFile(path, 200000)->size(), 200000u);
    EXPECT_FALSE(readWholeFile(path, 199999));
    EXPECT_FALSE(readWholeFile(dir.file("none")));
    EXPECT_FALSE(readWholeFile(dir.path().string()));
}

TEST(AtomicFile, NoDescriptorStaysOpen) {
    test::TempDir dir;
    const std::string path = dir.file("a.cfg");
    // The iterator's own descriptor is part of this count and of the one at the end, so the two
    // stay comparable. Between them lie successful calls and two failing ones, as an early return
    // is where a close is easily missed.
    const std::size_t before = entriesIn("/proc/self/fd");
    ASSERT_TRUE(writeFileAtomically(path, "abc"));
    ASSERT_TRUE(readWholeFile(path));
    EXPECT_FALSE(readWholeFile(path, 1));
    EXPECT_FALSE(writeFileAtomically(dir.file("missing/b.cfg"), "x"));
    EXPECT_EQ(entriesIn("/proc/self/fd"), before);
}

// Uses lstat so that a symlink put in place of the node would show as a link, not as its target. 0
// means the path could not be examined and equals none of the kinds compared here.
mode_t kindOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// An output the user names: a file is replaced, a FIFO or a device is written through and
// stays what it is, what cannot be written to is refused.
TEST(OutputFile, EachKindOfTarget) {
    test::TempDir dir;
    const std::string file = dir.file("plan.ics"), fifo = dir.file("fifo"), sock = dir.file("sock");
    ASSERT_EQ(writeOutputFile(file, "one"), OutputStatus::Written);
    ASSERT_EQ(writeOutputFile(file, "two"), OutputStatus::Written);
    EXPECT_EQ(readWholeFile(file), "two");
    std::filesystem::create_directory(dir.path() / "ordner");
    EXPECT_EQ(writeOutputFile(dir.file("ordner"), "x"), OutputStatus::Failed);

    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody has the FIFO open for reading, and a plain blocking open for writing would hang here.
    // NoReader therefore has to come back without waiting.
    EXPECT_EQ(writeOutputFile(fifo, "x"), OutputStatus::NoReader);
    EXPECT_EQ(kindOf(fifo), S_IFIFO);

    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", sock.c_str());
    // Binding alone creates the socket node in the folder; no listen or connection is needed for
    // the check.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(writeOutputFile(sock, "x"), OutputStatus::Refused);
    EXPECT_EQ(kindOf(sock), S_IFSOCK);
    ::close(listener);

    const auto [null, full] = test::nullAndFullDevices(dir);
    EXPECT_EQ(writeOutputFile(null, "x"), OutputStatus::Written);
    // This device can be opened but takes no data, so the result is Failed from the write, unlike
    // the socket's Refused.
    EXPECT_EQ(writeOutputFile(full, "x"), OutputStatus::Failed);
    EXPECT_EQ(kindOf(null), S_IFCHR);
    EXPECT_EQ(kindOf(full), S_IFCHR);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) // no temporary file beside them
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

// Larger than a pipe holds: the writer waits for the reader. A reader that goes away fails the
// write instead of ending the process.
TEST(OutputFile, AFifoReaderGetsEverythingAndOneThatLeavesFailsTheWrite) {
    test::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 1 << 20 is 1048576 bytes, while a Linux pipe holds 65536 by default, so the write cannot
    // finish before someone reads.
    const std::string bytes(1 << 20, 'k');
    for (const bool leaves : {false, true}) {
        // The order counts: a non-blocking open for reading succeeds without a writer, but a
        // non-blocking open for writing fails unless a reader is already there.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        // A writer of the test's own, so that the reader does not see the end of the data
        // before the write under test has even opened the FIFO.
        const int held = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(held, 0);
        std::string received;
        // Runs beside the write below; reading in the same thread would leave the writer waiting
        // for ever. The descriptor is first set back to blocking, so that an empty pipe means
        // waiting and not an error.
        std::thread drain([&] {
            ::fcntl(reader, F_SETFL, 0);
            char buf[65536];
            // Counts bytes instead of waiting for the end of the data, which would not come while
            // the test's own writer is open.
            while (received.size() < bytes.size()) {
                const ssize_t n = ::read(reader, buf, leaves ? 1000 : sizeof buf);
                if (n <= 0) break;
                received.append(buf, static_cast<std::size_t>(n));
                // After at most 1000 bytes the only read end is closed, and the blocked writer
                // gets a broken pipe.
                if (leaves) break;
            }
            ::close(reader);
        });
        const OutputStatus status = writeOutputFile(fifo, bytes);
        // Joined before "received" is looked at, because the thread appends to it, and before the
        // next round opens the same FIFO again.
        drain.join();
        ::close(held);
        if (leaves) {
            EXPECT_EQ(status, OutputStatus::Failed);
        } else {
            EXPECT_EQ(status, OutputStatus::Written);
            EXPECT_EQ(received, bytes);
        }
    }
}

TEST(OutputFile, SameFileHoweverSpelled) {
    test::TempDir dir;
    const std::string plan = dir.file("plan.pwf");
    std::ofstream(plan) << "x";
    std::filesystem::create_symlink(plan, dir.path() / "link.pwf");
    EXPECT_TRUE(isSameFile(plan, dir.file("link.pwf")));
    EXPECT_TRUE(isSameFile(plan, dir.path().string() + "/./plan.pwf"));
    // A path with no file behind it, or an empty one, is the same as nothing.
    EXPECT_FALSE(isSameFile(plan, dir.file("other.pwf")));
    EXPECT_FALSE(isSameFile(plan, ""));
    // Same content as the plan, so only the identity of the file can tell the two apart.
    std::ofstream(dir.file("other.pwf")) << "x";
    EXPECT_FALSE(isSameFile(plan, dir.file("other.pwf")));
}

} // namespace
} // namespace pw
