#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for the network tests. It runs on the test's own thread:
// the client's local event loop serves it while a request waits. It hands out the files below
// one folder (a run of slashes in a path counts as one), answers 404 for anything else, and can
// be told to wait before answering, to never answer, to redirect a path, to answer a path with a
// fixed status, or to send a body without announcing its length.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <optional>
#include <string>

class QTcpSocket;

namespace pw::test {

class LocalHttpServer : public QObject {
  public:
    explicit LocalHttpServer(QString root);
    ~LocalHttpServer() override;
    bool start();
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString& path = {}) const;
    std::string address(const std::string& path = {}) const {
        return url(QString::fromStdString(path)).toStdString();
    }
    // A port on 127.0.0.1 on which nothing listens.
    static quint16 closedPort();

    void setDelayMs(int ms) { delayMs_ = ms; }
    void setSilent(bool silent) { silent_ = silent; }
    void addRedirect(const QString& path, const QString& location) { redirects_.insert(path, location); }
    void addStatus(const QString& path, int status) { statuses_.insert(path, status); }
    void addUnannounced(const QString& path, QByteArray body) { unannounced_.insert(path, std::move(body)); }

    // The request paths in the order they arrived, as the client sent them.
    QStringList requests;

  private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& rawPath);
    std::optional<QString> filePath(const QString& normalised) const;

    QString root_;
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
    int delayMs_ = 0;
    bool silent_ = false;
    QHash<QString, QString> redirects_;
    QHash<QString, int> statuses_;
    QHash<QString, QByteArray> unannounced_;
};

} // namespace pw::test
