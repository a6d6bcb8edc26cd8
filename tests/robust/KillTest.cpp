// A process killed while it saves must leave the old or the new file, never a torn one. A
// child saves two plans (or two settings values) in turn as fast as it can; the test kills
// it with SIGKILL at a random moment, reads the file, and starts the next round.
#include "persist/Ini.h"
#include "persist/PlanFile.h"
#include "support/TempDir.h"
#include "util/AtomicFile.h"
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace pw {
namespace {

constexpr int kRounds = 200;
constexpr int kBigFileRounds = 100;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool samePlan(const PlanData& a, const PlanData& b) {
    if (a.items != b.items || a.sleepRows.size() != b.sleepRows.size()) return false;
    for (std::size_t i = 0; i < a.sleepRows.size(); ++i)
        if (a.sleepRows[i].start != b.sleepRows[i].start || a.sleepRows[i].end != b.sleepRows[i].end)
            return false;
    return a.klickPuffer == b.klickPuffer && a.tempMax == b.tempMax && a.showDesc == b.showDesc &&
           a.speedfaktorX2 == b.speedfaktorX2 && a.uniStartZeitTag == b.uniStartZeitTag &&
           a.uniStartZeitJahr == b.uniStartZeitJahr;
}

struct Outcome {
    double saveMillis = 0; // one save, measured before the rounds
    int rounds = 0;
    int changes = 0;   // rounds after which the file differed from the round before
    int leftovers = 0; // temporary files left behind: kills that fell inside a save
};

using Clock = std::chrono::steady_clock;

// How long one save takes here (sanitizers make it several times slower).
Clock::duration timeOfOneSave(const std::function<void(unsigned)>& saveInTurns) {
    const auto started = Clock::now();
    for (unsigned i = 0; i < 6; ++i)
        saveInTurns(i);
    return (Clock::now() - started) / 6;
}

std::size_t hiddenFiles(const std::string& folder) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().front() == '.') ++n;
    return n;
}

// Forks a child that runs saveInTurns(i) for i = 0, 1, 2, ... and writes one byte to a pipe
// after each completed save. Once the first save is done the child is killed after a random
// delay of up to two saves, so that the kill falls anywhere in the cycle of writing the
// temporary file, flushing it and renaming it. The file is then handed to check.
Outcome killWhileSaving(const std::string& path, const std::function<void(unsigned)>& saveInTurns,
                        const std::function<void(const std::string&)>& check, int rounds = kRounds) {
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(timeOfOneSave(saveInTurns));
    std::mt19937 random(1337);
    std::uniform_int_distribution<long long> delayMicros(0, 2 * saveTime.count() + 100);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    Outcome outcome;
    outcome.saveMillis = static_cast<double>(saveTime.count()) / 1000.0;
    std::string previous = fileBytes(path);
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            ADD_FAILURE() << "no pipe";
            return outcome;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "no fork";
            return outcome;
        }
        if (child == 0) {
            ::close(pipeFds[0]);
            for (unsigned i = static_cast<unsigned>(round);; ++i) {
                saveInTurns(i);
                const char done = 1;
                if (::write(pipeFds[1], &done, 1) != 1) ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        char first = 0;
        const bool saved = ::read(pipeFds[0], &first, 1) == 1;
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        EXPECT_TRUE(saved) << "round " << round;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        const std::string now = fileBytes(path);
        check(now);
        ++outcome.rounds;
        if (now != previous) ++outcome.changes;
        previous = now;
        if (::testing::Test::HasFailure()) break;
    }
    outcome.leftovers = static_cast<int>(hiddenFiles(folder));
    return outcome;
}

PlanData planA() {
    PlanData p;
    p.klickPuffer = 5;
    p.uniStartZeitTag = "05";
    p.uniStartZeitMonat = "03";
    p.uniStartZeitJahr = "2007";
    p.uniStartZeitStunden = "12";
    p.uniStartZeitMinuten = "30";
    p.tempMax = "40";
    p.items = {"GM", "GM", "GS", "GK", "GX:5:10:0"};
    return p;
}

PlanData planB() {
    PlanData p = planA();
    p.klickPuffer = 600;
    p.tempMax = "-12,5";
    p.showDesc = "0";
    p.speedfaktorX2 = true;
    p.uniStartZeitJahr = "2031";
    // Long enough that a save takes a while and most kills hit one in progress.
    for (int i = 0; i < 1000; ++i)
        p.items.push_back(i % 7 == 0 ? "GX:1:2:3" : (i % 2 ? "GS" : "GM"));
    for (int d = 1; d <= 27; ++d)
        p.sleepRows.push_back(
            {std::to_string(d) + ".02.2031 23:00", std::to_string(d + 1) + ".02.2031 07:30"});
    return p;
}

TEST(KillWhileSaving, PlanFileIsAlwaysOneOfTheTwoPlans) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    const PlanData a = planA(), b = planB();
    // The file's two states once it has held both plans (saving leaves a longer list's surplus
    // keys in place, so "A" is A written over B).
    ASSERT_TRUE(writePlanFile(path, b));
    ASSERT_TRUE(writePlanFile(path, a));
    const std::string bytesA = fileBytes(path);
    ASSERT_TRUE(writePlanFile(path, b));
    const std::string bytesB = fileBytes(path);
    ASSERT_TRUE(writePlanFile(path, a));
    ASSERT_EQ(fileBytes(path), bytesA);
    ASSERT_NE(bytesA, bytesB);

    const Outcome o = killWhileSaving(
        path, [&](unsigned i) { writePlanFile(path, i % 2 ? b : a); },
        [&](const std::string& bytes) {
            EXPECT_TRUE(bytes == bytesA || bytes == bytesB) << "a torn file of " << bytes.size() << " bytes";
            const std::optional<PlanData> read = readPlanFile(path);
            ASSERT_TRUE(read.has_value());
            EXPECT_TRUE(samePlan(*read, a) || samePlan(*read, b));
        });
    EXPECT_EQ(o.rounds, kRounds);
    // The kills must really have fallen into saves (a killed save leaves its temporary file)
    // and between them, or the test proves nothing.
    EXPECT_GT(o.leftovers, 0);
    EXPECT_GT(o.changes, kRounds / 10);
    std::printf("[ kill test ] plan file: %d rounds, %d kills inside a save, %d changes of the file, %.1f ms "
                "a save\n",
                o.rounds, o.leftovers, o.changes, o.saveMillis);
}

TEST(KillWhileSaving, ConfigFileAlwaysHoldsOneOfTheTwoValues) {
    test::TempDir dir;
    const std::string path = dir.file("config.cfg");
    const std::string valueA = "/usr/share/sounds/alert.wav";
    const std::string valueB = std::string(200, 'B') + "/Wecker.wav";
    // A settings file of some size, so that a write takes a while.
    IniDocument start = IniDocument::parse("");
    start.set("Settings", "Firststart", "0");
    start.set("Skinsettings", "Mode", "2");
    for (int i = 0; i < 800; ++i)
        start.set("Filler", "Key" + std::to_string(i), std::string(40, 'f'));
    start.set("Soundsettings", "Alertsound", valueA);
    start.set("StartSettings", "Recover", "1");
    ASSERT_TRUE(start.save(path));
    const std::string bytesA = fileBytes(path);
    WriteINI("Soundsettings", "Alertsound", valueB, path);
    const std::string bytesB = fileBytes(path);
    WriteINI("Soundsettings", "Alertsound", valueA, path);
    ASSERT_EQ(fileBytes(path), bytesA);

    const Outcome o = killWhileSaving(
        path, [&](unsigned i) { WriteINI("Soundsettings", "Alertsound", i % 2 ? valueB : valueA, path); },
        [&](const std::string& bytes) {
            EXPECT_TRUE(bytes == bytesA || bytes == bytesB) << "a torn file of " << bytes.size() << " bytes";
            const IniDocument doc = IniDocument::parse(bytes);
            const auto sound = doc.get("Soundsettings", "Alertsound");
            ASSERT_TRUE(sound.has_value());
            EXPECT_TRUE(*sound == valueA || *sound == valueB.substr(0, 255));
            EXPECT_EQ(doc.get("StartSettings", "Recover"), "1");
            EXPECT_EQ(doc.get("Filler", "Key799"), std::string(40, 'f'));
        });
    EXPECT_EQ(o.rounds, kRounds);
    EXPECT_GT(o.leftovers, 0);
    EXPECT_GT(o.changes, kRounds / 10);
    std::printf("[ kill test ] config file: %d rounds, %d kills inside a save, %d changes of the file, %.1f "
                "ms a save\n",
                o.rounds, o.leftovers, o.changes, o.saveMillis);
}

// The replacement itself with files of a megabyte, where most of a save is writing and
// flushing: most kills land between creating the temporary file and renaming it.
TEST(KillWhileSaving, LargeFileIsNeverTorn) {
    test::TempDir dir;
    const std::string path = dir.file("gross.bin");
    std::string bytesA(1 << 20, 'A'), bytesB((1 << 20) + 4096, 'B');
    for (std::size_t i = 0; i < bytesA.size(); i += 1000)
        bytesA[i] = '\n';
    ASSERT_TRUE(writeFileAtomically(path, bytesA));

    const Outcome o = killWhileSaving(
        path, [&](unsigned i) { writeFileAtomically(path, i % 2 ? bytesB : bytesA); },
        [&](const std::string& bytes) {
            EXPECT_TRUE(bytes == bytesA || bytes == bytesB) << "a torn file of " << bytes.size() << " bytes";
        },
        kBigFileRounds);
    EXPECT_EQ(o.rounds, kBigFileRounds);
    EXPECT_GT(o.leftovers, kBigFileRounds / 10);
    EXPECT_GT(o.changes, kBigFileRounds / 10);
    std::printf("[ kill test ] 1 MiB file: %d rounds, %d kills inside a save, %d changes of the file, %.1f "
                "ms a save\n",
                o.rounds, o.leftovers, o.changes, o.saveMillis);
}

} // namespace
} // namespace pw
