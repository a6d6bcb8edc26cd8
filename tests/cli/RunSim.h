#pragma once
// Runs the built planwerk-sim with the given arguments; its standard output and exit status.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace pw::test {

struct RunResult {
    int status = -1;
    std::string out;
};

// `withErrors`: standard error goes into `out` as well.
inline RunResult runSim(const std::string& args, bool withErrors = false) {
    RunResult r;
    const std::string cmd = std::string(PW_SIM_PATH) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

} // namespace pw::test
