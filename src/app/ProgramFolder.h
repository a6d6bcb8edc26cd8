#pragma once
// Where the program's files are. Relative names use forward slashes ("config.cfg",
// "saves/autosave.pwf"). When the program folder cannot be written (installed for all users),
// the files the program writes go to a per-user folder, which is searched first when reading.
#include <string>

namespace pw {

class ProgramFolder {
  public:
    // userDir empty: everything stays in the program folder.
    explicit ProgramFolder(std::string programDir, std::string userDir = {});
    // The per-user folder for an installation that cannot be written: $XDG_DATA_HOME/PlanWerk
    // or ~/.local/share/PlanWerk; empty when the program folder is writable.
    static std::string defaultUserDir(const std::string& programDir);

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

  private:
    std::string programDir_;
    std::string userDir_;
};

} // namespace pw
