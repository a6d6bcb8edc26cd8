#include "ui/NetworkClient.h"
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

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

} // namespace

std::optional<QByteArray> fetch(const QString& url, qint64 maxBytes, int timeoutMs) {
    const QUrl address(url, QUrl::StrictMode);
    if (!isWebAddress(address) || maxBytes < 0 || timeoutMs <= 0) return std::nullopt;

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply* reply = manager.get(request); // owned by the manager

    QByteArray body;
    bool givenUp = false;
    auto giveUp = [&] {
        givenUp = true;
        reply->abort(); // finishes the reply at once
    };
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, giveUp);
    // The redirect policy already refuses anything but http and https; this keeps it so
    // whatever the policy's details.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& to) {
        if (!isWebAddress(to)) giveUp();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) giveUp();
    });
    // The announced length may be missing or wrong: what actually arrives is counted too.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > maxBytes) giveUp();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    timer.start(timeoutMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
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
