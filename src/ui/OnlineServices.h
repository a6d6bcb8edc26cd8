#pragma once
// What the desktop program needs from Qt Network and Qt Multimedia: the two downloads and the
// alarm sound. They live in a module of their own (modules/planwerk-services.so in the program
// folder)
// that QtPlatform loads on first use, so that a start that neither downloads nor rings never
// loads those libraries and everything they pull in.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace pw::ui {

class OnlineServices {
  public:
    virtual ~OnlineServices() = default;
    // See net::fetch and net::downloadToFile.
    virtual std::optional<QByteArray> fetch(const QString& url, qint64 maxBytes, int timeoutMs) = 0;
    virtual bool downloadToFile(const QString& url, const QString& localPath, qint64 maxBytes,
                                int timeoutMs) = 0;
    // Gives up every fetch in flight at once (see net::cancelAll).
    virtual void cancel() = 0;
    // Starts playing a WAV file, cutting off the sound still playing; calls failed (at once or
    // later) when the file cannot be played.
    virtual void playSound(const QString& wavPath, std::function<void()> failed) = 0;
};

// The module's one entry point, looked up by name.
inline constexpr const char* kServicesModule = "modules/planwerk-services";
inline constexpr const char* kServicesFactory = "pw_create_online_services";
using ServicesFactory = OnlineServices* (*)();

} // namespace pw::ui
