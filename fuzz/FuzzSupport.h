#pragma once
// What the targets share: a broken property aborts with its name, and each fuzzing process gets
// a folder of its own, in memory where the system offers it, removed at exit.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace pw::fuzz {

inline void check(bool ok, const char* target, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline std::filesystem::path folderPath(const char* target) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    return base / ("pw-" + std::string(target) + "-" + std::to_string(::getpid()));
}

// One folder per process; a target has one name, so the first call's name is the folder's.
inline const std::string& workFolder(const char* target) {
    static const std::string folder = [target] {
        std::error_code ec;
        std::filesystem::create_directories(folderPath(target), ec);
        static std::string removeAtExit;
        removeAtExit = folderPath(target).string();
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(removeAtExit, e);
        });
        return removeAtExit;
    }();
    return folder;
}

} // namespace pw::fuzz
