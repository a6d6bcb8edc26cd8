// The module planwerk-services.so: the network client and the sound, built apart from the
// program and loaded by QtPlatform on first use.
#include "ui/OnlineServices.h"
#include "ui/NetworkClient.h"
#include <QSoundEffect>
#include <QUrl>
#include <memory>

namespace pw::ui {
namespace {

class Services : public OnlineServices {
  public:
    std::optional<QByteArray> fetch(const QString& url, qint64 maxBytes, int timeoutMs) override {
        return net::fetch(url, maxBytes, timeoutMs);
    }
    bool downloadToFile(const QString& url, const QString& localPath, qint64 maxBytes,
                        int timeoutMs) override {
        return net::downloadToFile(url, localPath, maxBytes, timeoutMs);
    }
    void cancel() override { net::cancelAll(); }
    void playSound(const QString& wavPath, std::function<void()> failed) override {
        failed_ = std::move(failed);
        if (!sound_) {
            sound_ = std::make_unique<QSoundEffect>();
            // A file that turns out unplayable gives the system sound instead, without a message.
            QObject::connect(sound_.get(), &QSoundEffect::statusChanged, sound_.get(), [this] {
                if (sound_->status() == QSoundEffect::Error && failed_) failed_();
            });
        }
        sound_->stop(); // a new alarm cuts off the one still playing
        const QUrl source = QUrl::fromLocalFile(wavPath);
        if (sound_->source() != source) sound_->setSource(source);
        if (sound_->status() == QSoundEffect::Error) {
            if (failed_) failed_();
        } else {
            sound_->play();
        }
    }

  private:
    std::unique_ptr<QSoundEffect> sound_;
    std::function<void()> failed_;
};

} // namespace
} // namespace pw::ui

extern "C" Q_DECL_EXPORT pw::ui::OnlineServices* pw_create_online_services() {
    return new pw::ui::Services;
}
