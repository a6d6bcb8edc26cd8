// The one file reader: regular files only, never blocking, never beyond its budget; and the
// writer's handling of what stands in the target's place (links, FIFOs, folders, left-overs).
#include "util/FileRead.h"
#include "util/AtomicFile.h"

#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace pw {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// test reads it, changes its mode or back-dates it. An existing file is cut to nothing first.
void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// lstat does not follow links, so a link reports its own type; with stat, a link that was kept and
// one that was replaced by a file would look alike. If the call fails, the zeroed struct yields
// mode 0 and the test goes on with the failure noted.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

TEST(FileRead, StatusOfEveryKindOfPath) {
    test::TempDir dir;
    put(dir.file("plan.pwf"), "abc");
    // Nobody has the other end of this FIFO open, so a reader that opened it in the ordinary
    // blocking way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink(dir.file("plan.pwf"), dir.path() / "to-plan");
    fs::create_symlink(dir.file("fifo"), dir.path() / "to-fifo");
    fs::create_symlink(dir.file("none"), dir.path() / "dangling");
    // The budget is inclusive: the three bytes of "abc" pass with 3 and are over it with 2. A link
    // is judged by what it leads to, and Missing stands for whatever is no regular file, not just
    // for an absent path.
    const struct {
        std::string path;
        std::uint64_t budget;
        FileReadStatus status;
    } cases[] = {
        {dir.file("plan.pwf"), 3, FileReadStatus::Ok},
        {dir.file("plan.pwf"), 2, FileReadStatus::OverBudget},
        {dir.file("to-plan"), 3, FileReadStatus::Ok},
        {dir.file("none"), 9, FileReadStatus::Missing},
        {dir.file("fifo"), 9, FileReadStatus::Missing},
        {dir.file("to-fifo"), 9, FileReadStatus::Missing},
        {dir.file("folder"), 9, FileReadStatus::Missing},
        {dir.file("dangling"), 9, FileReadStatus::Missing},
        {"/dev/zero", 9, FileReadStatus::Missing},
        {"", 9, FileReadStatus::Missing},
    };
    for (const auto& c : cases) {
        const FileRead read = readRegularFile(c.path, c.budget);
        EXPECT_EQ(read.status, c.status) << c.path;
        // A status other than Ok comes with no bytes at all, so the read with a budget of 2 must
        // not hand out "ab".
        EXPECT_EQ(read.bytes, read.ok() ? "abc" : "") << c.path;
    }
}

TEST(FileRead, UnreadableFileFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may read any file";
    test::TempDir dir;
    put(dir.file("secret"), "x");
    ::chmod(dir.file("secret").c_str(), 0);
    // A file that exists but can't be opened is Failed, not Missing, so a caller can tell the two
    // apart. The folder can still be cleaned up, since removing a file needs rights on the folder
    // and not on the file.
    EXPECT_EQ(readRegularFile(dir.file("secret"), 9).status, FileReadStatus::Failed);
}

TEST(AtomicFile, LinkToARegularFileIsFollowedAndItsTargetKeepsItsPermissions) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "real");
    // The target lies in a folder of its own so that the entries there can be counted after the
    // write.
    const std::string target = dir.file("real/config.cfg");
    put(target, "old");
    ::chmod(target.c_str(), 0604);
    const std::string link = dir.file("config.cfg");
    fs::create_symlink(target, link);
    ASSERT_TRUE(writeFileAtomically(link, "new"));
    EXPECT_TRUE(S_ISLNK(modeOf(link)));
    EXPECT_EQ(readWholeFile(target), "new");
    EXPECT_EQ(modeOf(target) & 0777, 0604u);
    // One entry means the target alone; a temporary file left beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "real"), fs::directory_iterator()), 1);
}

TEST(AtomicFile, AnythingButARegularFileIsReplacedWithoutBeingOpened) {
    test::TempDir dir;
    // The umask can only be read by setting it, so it is set to 022 and put back at once. With a
    // umask of 022 the new files must have 0666 & ~022 = 0644, which differs from the 0600 of the
    // FIFO they replace.
    const mode_t umaskNow = ::umask(022);
    ::umask(umaskNow);
    const std::string fifo = dir.file("autosave.pwf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("elsewhere").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink(dir.file("elsewhere"), dir.path() / "to-fifo");
    fs::create_symlink(dir.file("folder"), dir.path() / "to-folder");
    fs::create_symlink(dir.file("none"), dir.path() / "dangling");
    // The write must succeed for each of these names, and the FIFOs have no reader, so opening one
    // for writing in the blocking way would never return.
    for (const char* name : {"autosave.pwf", "to-fifo", "to-folder", "dangling"}) {
        const std::string path = dir.file(name);
        ASSERT_TRUE(writeFileAtomically(path, "plan")) << name;
        EXPECT_TRUE(S_ISREG(modeOf(path))) << name;
        // The usual permissions of a new file, not the ones of what stood there.
        EXPECT_EQ(modeOf(path) & 0777, 0666u & ~umaskNow) << name;
        EXPECT_EQ(readWholeFile(path), "plan") << name;
    }
    // Only the links were replaced: the FIFO and the folder they pointed to are still there.
    EXPECT_TRUE(S_ISFIFO(modeOf(dir.file("elsewhere"))));
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
}

TEST(AtomicFile, StaleTemporaryFilesOfKilledSavesAreRemoved) {
    test::TempDir dir;
    const std::time_t now = std::time(nullptr);
    // Sets both file times back by age seconds. The content has to be written first, because
    // writing would set the modification time to now again.
    auto make = [&](const std::string& name, std::time_t age) {
        put(dir.file(name), "x");
        const utimbuf times{now - age, now - age};
        ::utime(dir.file(name).c_str(), &times);
    };
    // The test's own process is certain to be alive while the cleanup runs, which makes its id the
    // one to use for a writer still at work.
    const std::string self = std::to_string(::getpid());
    const std::string gone = "999999999"; // beyond any process id
    // A file goes only if three things hold: its name has the full pattern with leading dot,
    // process id and two further numbers, that process is gone, and it is older than the limit.
    // The row with 3601 seconds is just past the 3600 passed below.
    const struct {
        std::string name;
        std::time_t age;
        bool removed;
    } cases[] = {
        {".config.cfg.tmp" + gone + "-0-123456", 7200, true},
        {".autosave.pwf.tmp" + gone + "-17-98765432109", 3601, true},
        {".autosave.pwf.tmp" + gone + "-1-2", 600, false},   // a save that may still go on
        {".autosave.pwf.tmp" + self + "-1-2", 7200, false},  // its writer is alive
        {"autosave.pwf.tmp" + gone + "-1-2", 7200, false},   // not the writer's pattern
        {".autosave.pwf.tmp" + gone + "-1", 7200, false},    //
        {".autosave.pwf.tmp" + gone + "-1-2x", 7200, false}, //
        {".a.tmp-1-2", 7200, false},                         //
        {"plan.pwf", 7200, false},                           //
    };
    for (const auto& c : cases)
        make(c.name, c.age);
    fs::create_directory(dir.path() / (".x.tmp" + gone + "-1-2")); // only files are removed
    int expected = 0;
    for (const auto& c : cases)
        expected += c.removed;
    // The result is the number of files removed, 2 for this table.
    EXPECT_EQ(removeStaleTempFiles(dir.path().string(), 3600), expected);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(dir.path() / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir.path() / (".x.tmp" + gone + "-1-2")));
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(removeStaleTempFiles(dir.file("none"), 3600), 0);
}

} // namespace
} // namespace pw
