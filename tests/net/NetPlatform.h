#pragma once
// A recording platform whose downloads and fetches really go over the network (to the test's
// own server), with the program's size caps and a time-out short enough for a test.
#include "app/RecordingPlatform.h"
#include "ui/NetworkClient.h"

namespace pw::test {

class NetPlatform : public RecordingPlatform {
  public:
    static constexpr qint64 kPictureCap = 1 << 20;
    static constexpr qint64 kVersionCap = 4096;
    int timeoutMs = 5000;

    void download(const std::string& url, const std::string& localPath) override {
        RecordingPlatform::download(url, localPath);
        net::downloadToFile(QString::fromStdString(url), QString::fromStdString(localPath), kPictureCap,
                            timeoutMs);
    }

    void cancelDownloads() override { net::cancelAll(); }

    std::optional<std::string> fetchText(const std::string& url) override {
        RecordingPlatform::fetchText(url);
        const std::optional<QByteArray> body =
            net::fetch(QString::fromStdString(url), kVersionCap, timeoutMs);
        if (!body) return std::nullopt;
        return body->toStdString();
    }
};

} // namespace pw::test
