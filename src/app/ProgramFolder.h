#pragma once
// Where the program's files are. Relative names use forward slashes ("config.cfg",
// "saves/autosave.pwf"). When the program folder cannot be written, or is an installed copy
// (it holds the file named kInstalledMarker), the files the program writes go to a per-user
// folder, which is searched first when reading.
#include <string>

namespace pw {

class ProgramFolder {
  public:
    // userDir empty: everything stays in the program folder.
    explicit ProgramFolder(std::string programDir, std::string userDir = {});
    // Laid into the program folder by the installation: even a user who may write there (root)
    // keeps the installed files as they were shipped.
    static constexpr const char* kInstalledMarker = "installed";
    // The per-user folder for an installed copy or one that cannot be written:
    // $XDG_DATA_HOME/PlanWerk or ~/.local/share/PlanWerk; empty when everything stays in the
    // program folder.
    static std::string defaultUserDir(const std::string& programDir);
    // The folder of the running executable, from /proc/self/exe: argv[0] names the link when the
    // program is started through one on the PATH. fallback where that cannot be read.
    static std::string executableDir(const std::string& fallback);

    const std::string& programDir() const { return programDir_; }
    const std::string& userDir() const { return userDir_; }
    // A file to read: the per-user copy when it exists, else the program folder's.
    std::string readPath(const std::string& relative) const;
    // A file to write (its folder is created in the per-user tree when needed).
    std::string writePath(const std::string& relative) const;
    // A folder to look into (skins, saves): the per-user one when it exists, else the program's.
    std::string folder(const std::string& relative) const;
    // A folder the program writes into (created in the per-user tree when that is in use).
    std::string writableFolder(const std::string& relative) const;
    std::string programPath(const std::string& relative) const { return programDir_ + "/" + relative; }
    // Whether the program may remove a file it found (the starter plan after the first start):
    // never one of an installed copy's own files.
    bool mayRemove(const std::string& path) const;

  private:
    std::string programDir_;
    std::string userDir_;
};

} // namespace pw
