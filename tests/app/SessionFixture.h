#pragma once
// A session on a fresh temporary program folder, with the recording platform standing in
// for the user.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "util/TempDir.h"
#include <filesystem>
#include <fstream>
#include <memory>

namespace pw::test {

class SessionFixture {
  public:
    SessionFixture() { std::filesystem::create_directories(dir.path() / "saves"); }

    Session& session() {
        if (!session_) session_ = std::make_unique<Session>(ProgramFolder(dir.path().string()), platform);
        return *session_;
    }
    // A new session on the same folder, as at the next program start.
    Session& restart() {
        session_.reset();
        platform.calls.clear();
        return session();
    }
    std::string path(const std::string& relative) const { return dir.file(relative); }
    void write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::ofstream(path(relative), std::ios::binary) << bytes;
    }

    TempDir dir;
    RecordingPlatform platform;

  private:
    std::unique_ptr<Session> session_;
};

inline std::string planText(const std::string& items, const std::string& count,
                            const std::string& klick = "5") {
    return "[Einstellungen]\r\nKlickPuffer=" + klick +
           "\r\nUniStartZeitTag=5\r\nUniStartZeitMonat=3\r\nUniStartZeitJahr=2007\r\n"
           "UniStartZeitStunden=12\r\nUniStartZeitMinuten=30\r\nTempMax=40\r\nShowDesc=1\r\nSpeedfaktor_X2="
           "0\r\n"
           "[Bauliste]\r\nItemCount=" +
           count + "\r\n" + items + "[Schlafzeiten]\r\nItemCount=0\r\n";
}

} // namespace pw::test
