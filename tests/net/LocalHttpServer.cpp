/*
 * Accepts local connections and answers one request on each, driven by Qt signals. Bytes are
 * gathered per socket until the header is complete; then the path is logged and the answer goes
 * out at once, after a delay or not at all. The path is normalised first and looked up in the
 * redirects, then the fixed statuses, then the unannounced bodies and last in the folder, so an
 * earlier table wins over a later one.
 */
#include "LocalHttpServer.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace pw::test {
namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

void send(QTcpSocket* socket, int status, const QByteArray& body, bool announceLength,
          const QByteArray& extraHeaders = {}) {
    QByteArray out = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    out += "Content-Type: application/octet-stream\r\n";
    // Without this header the client learns where the body ends only from the closing of the
    // connection.
    if (announceLength) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += extraHeaders;
    out += "Connection: close\r\n\r\n";
    out += body;
    socket->write(out);
    socket->disconnectFromHost(); // after everything is written
}

// "/a//b/" -> "/a/b/"; the query is dropped and escapes are decoded.
QString normalise(const QString& rawPath) {
    // The query is cut off before decoding, so an escaped question mark stays in the path:
    // "/a%3Fb?x=1" gives "/a?b".
    QString path = rawPath.section(u'?', 0, 0);
    path = QUrl::fromPercentEncoding(path.toUtf8());
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    path.replace(slashes, QStringLiteral("/"));
    return path;
}

} // namespace

LocalHttpServer::LocalHttpServer(QString root) : root_(std::move(root)) {
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

LocalHttpServer::~LocalHttpServer() {
    // Cut off from this object first, so that a disconnected signal during deletion cannot run the
    // handler that calls deleteLater on the same socket.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        socket->disconnect(this);
        delete socket;
    }
}

bool LocalHttpServer::start() {
    // Port 0 lets the system pick a free port; port() and url() are useful only after this has
    // succeeded.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(port()) + path;
}

quint16 LocalHttpServer::closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 1;
    // Read before close(), after which the probe no longer reports its port.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LocalHttpServer::onConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending_.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadable(QTcpSocket* socket) {
    if (socket->property("pwAnswering").toBool()) { // one request per connection
        socket->readAll();
        return;
    }
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    // The header may arrive in pieces; what is there stays in pending_ for the next call.
    if (buffer.indexOf("\r\n\r\n") < 0) return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    // Ends the life of buffer, so the request line had to be copied out before.
    pending_.remove(socket);
    socket->setProperty("pwAnswering", true);
    const QString rawPath = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    // Logged before the silent and delay checks, so unanswered requests count too.
    requests.append(rawPath);
    if (silent_) return;
    if (delayMs_ > 0) {
        // With the socket as context, the timer lapses if the client hangs up and the socket is
        // deleted first.
        QTimer::singleShot(delayMs_, socket, [this, socket, rawPath] { answer(socket, rawPath); });
        return;
    }
    answer(socket, rawPath);
}

std::optional<QString> LocalHttpServer::filePath(const QString& normalised) const {
    const QStringList parts = normalised.split(u'/');
    // Checked after decoding, so "%2e%2e" is refused like "..". Only whole segments count.
    if (parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral("."))) return std::nullopt;
    const QString file = root_ + normalised;
    if (!QFileInfo(file).isFile()) return std::nullopt;
    return file;
}

void LocalHttpServer::answer(QTcpSocket* socket, const QString& rawPath) {
    const QString path = normalise(rawPath);
    // Keys are compared with the normalised path, so they must be registered with single slashes,
    // decoded and without a query.
    if (const auto it = redirects_.constFind(path); it != redirects_.constEnd()) {
        send(socket, 302, {}, true, "Location: " + it->toUtf8() + "\r\n");
    } else if (const auto st = statuses_.constFind(path); st != statuses_.constEnd()) {
        send(socket, *st, "status body", true);
    } else if (const auto un = unannounced_.constFind(path); un != unannounced_.constEnd()) {
        send(socket, 200, *un, false);
    } else if (const auto file = filePath(path)) {
        QFile f(*file);
        if (f.open(QIODevice::ReadOnly))
            send(socket, 200, f.readAll(), true);
        else
            send(socket, 404, "not found", true);
    } else {
        send(socket, 404, "not found", true);
    }
}

} // namespace pw::test
