// What stands in a file's place: FIFOs where the settings, the autosave and a save target
// belong, links, the left-overs of killed saves, and memory running out during a load. The
// program starts, saves and closes without hanging, and keeps the plan it has.
#include "persist/Ini.h"
#include "persist/PlanFile.h"
#include "support/SessionFixture.h"
#include "util/AtomicFile.h"
#include "util/FileRead.h"
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace pw {
namespace {

namespace fs = std::filesystem;
using test::kNotLoaded;
using test::planBytes;

class SpecialFiles : public ::testing::Test, public test::SessionFixture {
  protected:
    void fifo(const std::string& name) { ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0600), 0) << name; }
    bool isRegular(const std::string& name) {
        struct stat st {};
        return ::lstat(dir.file(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
};

TEST_F(SpecialFiles, FifosInPlaceOfTheSettingsTheAutosaveAndASaveTarget) {
    fifo("config.cfg");
    fifo("saves/autosave.pwf");
    fifo("saves/plan.pwf");
    Session& s = session();
    s.startup(); // the settings read as missing, the autosave as absent: no question
    EXPECT_TRUE(platform.of("question").empty());
    ASSERT_TRUE(s.LV_Bauliste_DragDrop(UnitId::MetallMine));
    EXPECT_FALSE(s.LoadBauliste(dir.file("saves/plan.pwf"), false));
    EXPECT_EQ(messages(), std::vector<std::string>{kNotLoaded});
    EXPECT_EQ(s.buildList().size(), 1u);
    // A FIFO the user names is written through, never replaced: without a reader the save fails
    // with its message and the FIFO stays. The program's own files are replaced as ever.
    s.SaveBauliste(dir.file("saves/plan.pwf"));
    s.shutdown();
    for (const char* name : {"config.cfg", "saves/autosave.pwf"})
        EXPECT_TRUE(isRegular(name)) << name;
    struct stat st {};
    EXPECT_TRUE(::lstat(dir.file("saves/plan.pwf").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(readPlanFile(dir.file("saves/autosave.pwf"))->items, std::vector<std::string>{"GM"});
    EXPECT_EQ(messages(),
              (std::vector<std::string>{kNotLoaded, "Die Bauliste konnte nicht gespeichert werden..."}));
}

TEST_F(SpecialFiles, AFolderInPlaceOfASaveTargetFailsTheSave) {
    fs::create_directory(dir.path() / "saves/plan.pwf");
    session().SaveBauliste(dir.file("saves/plan.pwf"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Die Bauliste konnte nicht gespeichert werden..."});
    EXPECT_TRUE(fs::is_directory(dir.path() / "saves/plan.pwf"));
}

TEST_F(SpecialFiles, LinkedSettingsAreFollowedToTheirTarget) {
    fs::create_directories(dir.path() / "elsewhere");
    const std::string target = dir.file("elsewhere/config.cfg");
    std::ofstream(target, std::ios::binary) << "[Settings]\r\nFirststart=0\r\n";
    ::chmod(target.c_str(), 0600);
    fs::create_symlink(target, dir.path() / "config.cfg");
    session().startup();
    session().shutdown();
    EXPECT_TRUE(fs::is_symlink(dir.path() / "config.cfg"));
    EXPECT_EQ(ReadINI("Skinsettings", "Mode", target), "1");
    EXPECT_EQ(ReadINI("Settings", "Firststart", target), "0");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SpecialFiles, StartUpRemovesTheLeftOversOfKilledSavesOnly) {
    const std::time_t old = std::time(nullptr) - 7200;
    const std::string killed = ".autosave.pwf.tmp999999999-3-4711";
    const std::string running = ".autosave.pwf.tmp" + std::to_string(::getpid()) + "-0-4711";
    const std::string recent = ".config.cfg.tmp999999999-0-4711";
    for (const std::string& name : {"saves/" + killed, "saves/" + running, killed, recent}) {
        std::ofstream(dir.file(name)) << "x";
        if (name != recent) {
            const utimbuf times{old, old};
            ::utime(dir.file(name).c_str(), &times);
        }
    }
    session().startup();
    EXPECT_FALSE(fs::exists(dir.path() / "saves" / killed));
    EXPECT_FALSE(fs::exists(dir.path() / killed));
    EXPECT_TRUE(fs::exists(dir.path() / "saves" / running));
    EXPECT_TRUE(fs::exists(dir.path() / recent));
}

#if defined(__SANITIZE_ADDRESS__)
#define PW_NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PW_NO_ADDRESS_LIMIT 1
#endif
#endif

std::size_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A plan within every budget that still needs some megabytes to read: under a limit of the
// address space (as `ulimit -v` sets it) its load runs out of memory.
TEST_F(SpecialFiles, RunningOutOfMemoryDuringALoadKeepsThePlanAndSaysSo) {
#ifdef PW_NO_ADDRESS_LIMIT
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#endif
    ASSERT_TRUE(load(planBytes({"GM", "GS"})));
    const std::string title = session().title();
    std::string big = planBytes(std::vector<std::string>(9999, "GM"));
    big += "[Rest]\r\n;" + std::string(3u << 20, 'x') + "\r\n";
    std::ofstream(dir.file("big.pwf"), std::ios::binary) << big;
    platform.calls.clear();

    // In a child process, so that the limit cannot touch the test program.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{addressSpaceInUse() + (4u << 20), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        // Whatever happens, the child ends here: an escaping exception is a failure too.
        bool loaded = true;
        try {
            loaded = session().LoadBauliste(dir.file("big.pwf"), false);
        } catch (...) {
            ::_exit(9);
        }
        const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &none);
        const bool kept = session().buildList().size() == 2 && session().title() == title &&
                          session().schedule().lines.size() == 2;
        const bool told = messages() == std::vector<std::string>{kNotLoaded};
        ::_exit(!loaded && kept && told ? 0 : 1 + kept + 2 * told);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Without the limit the same file loads.
    EXPECT_TRUE(session().LoadBauliste(dir.file("big.pwf"), false));
    EXPECT_EQ(session().buildList().size(), 9999u);
}

} // namespace
} // namespace pw
