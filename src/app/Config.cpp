#include "app/Config.h"
#include "app/SkinChooser.h"
#include "util/Text.h"

namespace pw {

void Config::load() {
    if (loaded_) return;
    loaded_ = true;
    const std::string readFile = folder_.readPath("config.cfg");
    writeFile_ = folder_.writePath("config.cfg");
    written_ = IniDocument::load(writeFile_);
    // Something that is no regular file (a FIFO, a dangling link) counts as missing, and a save
    // replaces it; a file that is there but cannot be read, or is over budget, is kept.
    writtenExists_ = written_.exists() || written_.unreadable();
    replaceable_ = !written_.unreadable();
    if (readFile != writeFile_) programCopy_ = IniDocument::load(readFile);
}

std::string Config::get(const char* section, const char* key, const char* defaultValue) {
    load();
    const IniDocument& doc = writtenExists_ ? written_ : programCopy_;
    return doc.get(section, key).value_or(defaultValue);
}

void Config::save() {
    load();
    if (!replaceable_) return;
    if (written_.save(writeFile_)) writtenExists_ = true;
}

void Config::setAndSave(const char* section, const char* key, const std::string& value) {
    load();
    if (!replaceable_) return;
    written_.set(section, key, value);
    save();
}

// ---- Skinsettings: Mode 1 standard, 2 local folder, 3 web ----

std::optional<SkinOption> Config::skinOption() {
    switch (parseWholeKey(get("Skinsettings", "Mode", "1")).value_or(1)) {
    case 1:
        return SkinOption::Standard;
    case 2:
        return SkinOption::Lokal;
    case 3:
        return SkinOption::Web;
    default:
        return std::nullopt;
    }
}

std::string Config::skinPath() {
    return get("Skinsettings", "Path", "~");
}

std::string Config::webAddress() {
    return get("Skinsettings", "Webpath", "http://");
}

void Config::setSkin(SkinOption option, const std::string& path, const std::string& webAddress) {
    load();
    const char* mode = option == SkinOption::Standard ? "1" : option == SkinOption::Lokal ? "2" : "3";
    written_.set("Skinsettings", "Mode", mode);
    written_.set("Skinsettings", "Path", path);
    written_.set("Skinsettings", "WebPath", webAddress);
}

// ---- Soundsettings ----

bool Config::baulistenwecker() {
    return parseWholeKey(get("Soundsettings", "Baulistenwecker", "0")).value_or(0) != 0;
}

bool Config::schlafzeitenwecker() {
    return parseWholeKey(get("Soundsettings", "Schlafzeitenwecker", "0")).value_or(0) != 0;
}

std::string Config::alertSound(const std::string& defaultPath) {
    return get("SoundSettings", "Alertsound", defaultPath.c_str());
}

void Config::setAlarms(bool baulistenwecker, bool schlafzeitenwecker) {
    load();
    written_.set("Soundsettings", "Baulistenwecker", baulistenwecker ? "1" : "0");
    written_.set("Soundsettings", "Schlafzeitenwecker", schlafzeitenwecker ? "1" : "0");
}

// ---- Fenster ----

std::optional<WindowPlace> Config::windowPlace() {
    constexpr std::int64_t kLargest = 32767; // no screen is larger; a bigger value is damage
    const auto width = parseWholeKey(get("Fenster", "Breite", ""));
    const auto height = parseWholeKey(get("Fenster", "Hoehe", ""));
    if (!width || !height || *width < 1 || *height < 1 || *width > kLargest || *height > kLargest)
        return std::nullopt;
    return WindowPlace{static_cast<int>(*width), static_cast<int>(*height),
                       parseWholeKey(get("Fenster", "Maximiert", "0")).value_or(0) == 1};
}

void Config::setWindowPlace(const WindowPlace& place) {
    load();
    written_.set("Fenster", "Breite", std::to_string(place.width));
    written_.set("Fenster", "Hoehe", std::to_string(place.height));
    written_.set("Fenster", "Maximiert", place.maximised ? "1" : "0");
}

// ---- Settings and StartSettings ----

bool Config::firstStart() {
    return get("Settings", "Firststart", "1") == "1";
}

std::string Config::recover() {
    return get("StartSettings", "Recover", "1");
}

std::string Config::alwaysDoSo() {
    return get("StartSettings", "AlwaysDoSo", "0");
}

// The start-up's answers reach the disk at once, so that a crash later in the session does not
// bring back the starter plan or the questions.
void Config::markFirstStartDone() {
    setAndSave("Settings", "Firststart", "0");
}

void Config::rememberRecover(bool recover) {
    setAndSave("StartSettings", "Recover", recover ? "1" : "0");
}

void Config::rememberAlwaysDoSo() {
    setAndSave("StartSettings", "AlwaysDoSo", "1");
}

} // namespace pw
