#pragma once
// The program's settings file, config.cfg, as one object: read once (at the start-up, or at the
// first value asked for before it), kept in memory, and written back in one crash-safe
// replacement. The key names and the values they hold on disk live here.
#include "app/ProgramFolder.h"
#include "persist/Ini.h"
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace pw {

enum class SkinOption : std::uint8_t;

// The main window's size as the user left it (the window keeps its own smallest size).
struct WindowPlace {
    int width = 0;
    int height = 0;
    bool maximised = false;
};

class Config {
  public:
    explicit Config(ProgramFolder folder) : folder_(std::move(folder)) {}

    // Reads the file; later calls do nothing.
    void load();

    // ---- the values as read (defaults where a key is missing or not a number) ----
    // Skinsettings: the remembered option (none for an unknown mode), skin folder, web address.
    std::optional<SkinOption> skinOption();
    std::string skinPath();
    std::string webAddress();
    bool baulistenwecker();
    bool schlafzeitenwecker();
    std::string alertSound(const std::string& defaultPath);
    bool firstStart();
    // StartSettings as stored: "1" or "0" (or anything a hand-edited file holds).
    std::string recover();
    std::string alwaysDoSo();
    // Fenster: none when the keys are missing, not numbers or beyond any screen.
    std::optional<WindowPlace> windowPlace();

    // ---- written at once, as the start-up has always done ----
    void markFirstStartDone();
    void rememberRecover(bool recover);
    void rememberAlwaysDoSo();

    // ---- written at shutdown ----
    void setSkin(SkinOption option, const std::string& path, const std::string& webAddress);
    void setAlarms(bool baulistenwecker, bool schlafzeitenwecker);
    void setWindowPlace(const WindowPlace& place);
    // One crash-safe replacement of the file. A file that is there but cannot be read is not
    // replaced by one holding only the program's keys.
    void save();

  private:
    std::string get(const char* section, const char* key, const char* defaultValue);
    void setAndSave(const char* section, const char* key, const std::string& value);

    const ProgramFolder folder_;
    bool loaded_ = false;
    // The file written: the program folder's, or the per-user one of an installation for all
    // users. Until that one exists, values are read from the program folder's copy.
    std::string writeFile_;
    IniDocument written_;
    bool writtenExists_ = false;
    bool replaceable_ = true; // false for a file that is there but could not be read
    IniDocument programCopy_;
};

} // namespace pw
