#include "util/AtomicFile.h"

#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace pw {
namespace {

std::size_t entriesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(AtomicFile, WriteReplacesAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const std::string path = dir.file("config.cfg");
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
    ASSERT_TRUE(writeFileAtomically(path, "2"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, FailuresCreateNothing) {
    test::TempDir dir;
    EXPECT_FALSE(writeFileAtomically(dir.file("missing/x.cfg"), "x"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
    std::filesystem::create_directory(dir.path() / "folder");
    EXPECT_FALSE(writeFileAtomically(dir.file("folder"), "x")); // a folder is not replaced
    EXPECT_FALSE(writeFileAtomically("", "x"));
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder"));
}

TEST(AtomicFile, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    test::TempDir dir;
    const std::string path = dir.file("ro.cfg");
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(writeFileAtomically(path, "new"));
    EXPECT_EQ(readWholeFile(path), "old");
}

TEST(AtomicFile, ReadRefusesLargeFilesFoldersAndMissingFiles) {
    test::TempDir dir;
    const std::string path = dir.file("big.bin");
    std::ofstream(path, std::ios::binary) << std::string(200000, 'x');
    EXPECT_EQ(readWholeFile(path, 200000)->size(), 200000u);
    EXPECT_FALSE(readWholeFile(path, 199999));
    EXPECT_FALSE(readWholeFile(dir.file("none")));
    EXPECT_FALSE(readWholeFile(dir.path().string()));
}

TEST(AtomicFile, NoDescriptorStaysOpen) {
    test::TempDir dir;
    const std::string path = dir.file("a.cfg");
    const std::size_t before = entriesIn("/proc/self/fd");
    ASSERT_TRUE(writeFileAtomically(path, "abc"));
    ASSERT_TRUE(readWholeFile(path));
    EXPECT_FALSE(readWholeFile(path, 1));
    EXPECT_FALSE(writeFileAtomically(dir.file("missing/b.cfg"), "x"));
    EXPECT_EQ(entriesIn("/proc/self/fd"), before);
}

} // namespace
} // namespace pw
