// What the runner writes and where: a kill at every step between opening OUT and renaming it
// into place leaves the previous OUT or the finished one (never a copy of the input); a device
// node or a FIFO named as --ics stays what it is and gets the calendar through it; a calendar
// named as its own plan is refused and the plan kept.
#include "support/DeviceNodes.h"
#include "support/PlanText.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pw {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Ran {
    bool killed = false;
    int status = -1; // the exit status when not killed
    std::string out;
};

// planwerk-sim with args and extra environment entries ("NAME=value"); its standard output.
Ran runSim(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 2);
        for (const std::string& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(PW_SIM_PATH)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(PW_SIM_PATH, argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Ran r;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int st = 0;
    ::waitpid(child, &st, 0);
    r.killed = WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A plan in a poor order (the search finds a better one), with a section of its own.
std::string writePlan(const test::TempDir& dir, const std::string& name) {
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary)
        << test::planBytes({"GD", "GS", "GR", "GR", "GX:10:5:10", "GS", "GS", "GM", "GM"})
        << "[Notizen]\r\nText=bleibt\r\n";
    return path;
}

TEST(RunnerOutputs, AKillAtAnyStepOfTheOptimisedWriteLeavesTheOldOrTheNewFile) {
    test::TempDir dir;
    const std::string plan = writePlan(dir, "plan.pwf");
    const std::string out = dir.file("aus.pwf");
    const std::vector<std::string> args = {"--optimise", "0", "--evaluations", "500", "--threads", "1",
                                           "--seed",     "3", "--out",         out,   plan};
    ASSERT_EQ(runSim(args).status, 0);
    const std::string finished = fileBytes(out), input = fileBytes(plan);
    ASSERT_NE(finished, input); // or a copy of the input could not be told apart
    const std::string previous = "[Einstellungen]\r\n; the OUT of an earlier run\r\n";

    int killedInside = 0;
    bool completed = false;
    for (int step = 1; step <= 30 && !completed; ++step) {
        std::ofstream(out, std::ios::binary | std::ios::trunc) << previous;
        const Ran r =
            runSim(args, {std::string("LD_PRELOAD=") + PW_KILL_SHIM, "PW_KILL_AT=" + std::to_string(step),
                          "PW_KILL_DIR=" + dir.path().string(), "ASAN_OPTIONS=verify_asan_link_order=0"});
        const std::string now = fileBytes(out);
        EXPECT_NE(now, input) << "killed before step " << step << ": OUT is a copy of the input";
        EXPECT_TRUE(now == previous || now == finished) << "step " << step << ": " << now.size() << " bytes";
        if (r.killed) {
            ++killedInside;
        } else {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(now, finished);
            completed = true;
        }
        for (const auto& e : fs::directory_iterator(dir.path())) // a killed write's temporary file
            if (e.path().filename().string().front() == '.') fs::remove(e.path());
    }
    EXPECT_TRUE(completed);
    EXPECT_GE(killedInside, 3); // creating the temporary file, flushing it, renaming it
}

class RunnerCalendarTargets : public ::testing::Test {
  protected:
    bool isNode(const std::string& path, mode_t kind) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
    }
    test::TempDir dir;
    const std::string plan = writePlan(dir, "plan.pwf");
};

TEST_F(RunnerCalendarTargets, ACharacterDeviceIsWrittenThroughAndStaysADevice) {
    const auto [null, full] = test::nullAndFullDevices(dir);
    const Ran r = runSim({"--tsv", "--ics", null, plan});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(isNode(null, S_IFCHR));
    EXPECT_EQ(runSim({"--ics", full, plan}).status, 2); // no room: an error, not a success
    EXPECT_TRUE(isNode(full, S_IFCHR));
}

// "/dev/stdout" is a link to the process's own standard output; the same link is made here.
TEST_F(RunnerCalendarTargets, StandardOutputTakesTheCalendar) {
    const std::string stdoutLink = dir.file("stdout");
    fs::create_symlink("/proc/self/fd/1", stdoutLink);
    const Ran r = runSim({"--tsv", "--ics", stdoutLink, plan});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << r.out.substr(0, 80);
    EXPECT_NE(r.out.find("END:VCALENDAR\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nR\tLBL_Timegone\t"), std::string::npos); // the report follows it
    EXPECT_TRUE(fs::is_symlink(stdoutLink));
}

TEST_F(RunnerCalendarTargets, AFifoIsWrittenThroughToItsReaderOrRefusedWithoutOne) {
    const std::string fifo = dir.file("kalender.ics");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(runSim({"--ics", fifo, plan}).status, 2); // nobody reads: refused at once
    EXPECT_TRUE(isNode(fifo, S_IFIFO));

    std::string received;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY); // waits for the runner to open it
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            received.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
    });
    Ran r;
    // The reader may not be there yet when the runner opens the FIFO: then it is refused, and
    // tried again.
    for (int attempt = 0; attempt < 200; ++attempt) {
        r = runSim({"--tsv", "--ics", fifo, plan});
        if (r.status == 0) break;
        ::usleep(10000);
    }
    reader.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(isNode(fifo, S_IFIFO));
    EXPECT_EQ(received.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    EXPECT_NE(received.find("END:VCALENDAR\r\n"), std::string::npos);
}

TEST_F(RunnerCalendarTargets, TheCalendarOntoItsOwnPlanIsRefused) {
    const std::string bytes = fileBytes(plan);
    fs::create_symlink(plan, dir.path() / "link.pwf");
    for (const std::string& target : {plan, dir.file("link.pwf"), dir.path().string() + "/./plan.pwf"}) {
        const Ran r = runSim({"--ics", target, plan});
        EXPECT_EQ(r.status, 2) << target;
        EXPECT_EQ(fileBytes(plan), bytes) << target;
    }
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.pwf"));
    // A plan may replace its own file.
    EXPECT_EQ(
        runSim({"--optimise", "0", "--evaluations", "50", "--threads", "1", "--out", plan, plan}).status, 0);
}

// A start state whose job holds the clock at its end: an error (exit 1) naming the job, not a
// report of stocks that mean nothing with exit 0.
TEST(RunnerOutputs, AJobUntilTheClocksEndIsAnError) {
    test::TempDir dir;
    const std::string plan = writePlan(dir, "plan.pwf");
    std::ofstream(plan, std::ios::binary | std::ios::app) << "[Startzustand]\r\nAuftrag_G=GM:2147483647\r\n";
    for (const char* mode : {"--tsv", "--facts"}) {
        const Ran r = runSim({mode, plan});
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_NE(r.out.find("Der laufende Auftrag \"Metallmine\" aus dem Startzustand"), std::string::npos)
            << mode;
        EXPECT_EQ(r.out.find("Negative Ressourcen"), std::string::npos) << mode;
    }
    EXPECT_EQ(runSim({"--ics", dir.file("k.ics"), plan}).status, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "k.ics")); // no calendar of a run that did not go through
}

} // namespace
} // namespace pw
