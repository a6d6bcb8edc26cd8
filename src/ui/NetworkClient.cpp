#include "ui/NetworkClient.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

namespace pw::net {
namespace {

constexpr int kMaxRedirects = 5;

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool succeeded(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply.error() == QNetworkReply::NoError && status >= 200 && status <= 299;
}

// One manager for the program's life. A manager that is destroyed waits up to five seconds for
// its network thread, and a server that floods it with header lines or interim responses keeps
// that thread busy: a manager per call would add those seconds to every limit.
QNetworkAccessManager& sharedManager() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// The give-up of each fetch in flight, innermost last: a fetch may run inside another one's
// wait, as window events are handled there. Only the GUI thread fetches.
std::vector<std::function<void()>>& callsInFlight() {
    static std::vector<std::function<void()>> calls;
    return calls;
}

class InFlight {
  public:
    explicit InFlight(std::function<void()> giveUp) { callsInFlight().push_back(std::move(giveUp)); }
    ~InFlight() { callsInFlight().pop_back(); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

} // namespace

void cancelAll() {
    // A give-up only aborts its reply; the calls end as their loops return.
    const std::vector<std::function<void()>> calls = callsInFlight();
    for (const auto& giveUp : calls)
        giveUp();
}

std::optional<QByteArray> fetch(const QString& url, qint64 maxBytes, int timeoutMs) {
    const QUrl address(url, QUrl::StrictMode);
    if (!isWebAddress(address) || maxBytes < 0 || timeoutMs <= 0) return std::nullopt;

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // The manager lives on; what one call hears must not reach the next.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Deleted when the call ends, whichever way it ends.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        sharedManager().get(request), [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* reply = owned.get();

    QByteArray body;
    bool givenUp = false;
    // The context of every connection below: they end with this call, while the reply may
    // still live until the event loop deletes it.
    QObject call;
    auto giveUp = [&] {
        givenUp = true;
        reply->abort(); // finishes the reply at once
    };
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse timer may be 5 % late
    QObject::connect(&timer, &QTimer::timeout, &call, giveUp);
    // The redirect policy already refuses anything but http and https; this keeps it so
    // whatever the policy's details.
    QObject::connect(reply, &QNetworkReply::redirected, &call, [&](const QUrl& to) {
        if (!isWebAddress(to)) giveUp();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &call, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) giveUp();
    });
    // The announced length may be missing or wrong: what actually arrives is counted too.
    QObject::connect(reply, &QNetworkReply::readyRead, &call, [&] {
        body += reply->readAll();
        if (body.size() > maxBytes) giveUp();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    const InFlight inFlight(giveUp);
    timer.start(timeoutMs);
    if (!reply->isFinished()) loop.exec();
    timer.stop();

    if (!givenUp) body += reply->readAll();
    if (givenUp || !succeeded(*reply) || body.size() > maxBytes) return std::nullopt;
    return body;
}

bool downloadToFile(const QString& url, const QString& localPath, qint64 maxBytes, int timeoutMs) {
    if (localPath.isEmpty()) return false;
    const bool written = [&] {
        // Nothing touches the disk before the whole body is here.
        const std::optional<QByteArray> body = fetch(url, maxBytes, timeoutMs);
        if (!body) return false;
        // A link at the target is replaced, never followed to somewhere else.
        if (QFileInfo(localPath).isSymLink()) QFile::remove(localPath);
        QSaveFile file(localPath);
        return file.open(QIODevice::WriteOnly) && file.write(*body) == body->size() && file.commit();
    }();
    if (!written) QFile::remove(localPath);
    return written;
}

} // namespace pw::net
