/*
 * Resolves relative names against two trees, the program folder and an optional per-user one. An
 * empty userDir_ switches the second tree off, and each lookup then gives the program folder's
 * path. Otherwise reading falls back to the program folder when the per-user copy is missing,
 * while writing stays in the per-user tree and creates the folders it needs.
 */
#include "app/ProgramFolder.h"
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace pw {
namespace fs = std::filesystem;

ProgramFolder::ProgramFolder(std::string programDir, std::string userDir)
    : programDir_(std::move(programDir)), userDir_(std::move(userDir)) {}

std::string ProgramFolder::defaultUserDir(const std::string& programDir) {
    std::error_code ec;
    const bool installed = fs::exists(fs::path(programDir) / kInstalledMarker, ec);
    if (!installed && ::access(programDir.c_str(), W_OK) == 0) return {};
    // A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME goes on to HOME
    // instead of giving /PlanWerk.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/PlanWerk";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/PlanWerk";
    return {};
}

std::string ProgramFolder::executableDir(const std::string& fallback) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fallback;
    return exe.parent_path().string();
}

bool ProgramFolder::mayRemove(const std::string& path) const {
    // The slash is part of the comparison: with userDir_ "/a/b" the first five characters must be
    // "/a/b/", so "/a/bc/x" does not match.
    return userDir_.empty() || path.compare(0, userDir_.size() + 1, userDir_ + "/") == 0;
}

std::string ProgramFolder::readPath(const std::string& relative) const {
    if (!userDir_.empty()) {
        const std::string mine = userDir_ + "/" + relative;
        std::error_code ec;
        if (fs::exists(mine, ec)) return mine;
    }
    return programPath(relative);
}

std::string ProgramFolder::writePath(const std::string& relative) const {
    if (userDir_.empty()) return programPath(relative);
    const std::string mine = userDir_ + "/" + relative;
    std::error_code ec;
    fs::create_directories(fs::path(mine).parent_path(), ec);
    return mine;
}

std::string ProgramFolder::folder(const std::string& relative) const {
    if (!userDir_.empty()) {
        const std::string mine = userDir_ + "/" + relative;
        std::error_code ec;
        // A plain file of this name does not hide the program's folder.
        if (fs::is_directory(mine, ec)) return mine;
    }
    return programPath(relative);
}

std::string ProgramFolder::writableFolder(const std::string& relative) const {
    if (userDir_.empty()) return programPath(relative);
    const std::string mine = userDir_ + "/" + relative;
    std::error_code ec;
    fs::create_directories(mine, ec);
    return mine;
}

} // namespace pw
