#pragma once
// The null and the full device for tests that write to a device. As root they are nodes made in
// the test's folder (the case in which a rename could replace a node), so that a regression can
// never replace the system's own; otherwise the system's, which only root could replace.
#include "support/TempDir.h"
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace pw::test {

inline std::pair<std::string, std::string> nullAndFullDevices(const TempDir& dir) {
    const std::string null = dir.file("null"), full = dir.file("full");
    if (::geteuid() == 0 && ::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
        ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        return {null, full};
    return {"/dev/null", "/dev/full"};
}

} // namespace pw::test
