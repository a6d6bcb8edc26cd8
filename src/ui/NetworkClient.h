#pragma once
// The program's two kinds of download (web skin pictures, the version file) as blocking calls:
// one GET over http or https with a time-out and a size cap, run in a local event loop. Proxy
// settings are the application's defaults; nothing is cached.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace pw::net {

// The body found at url, or nullopt when the address is not an http or https address, the server
// cannot be reached, answers with a status outside 2xx, sends more than maxBytes, or the whole
// transfer takes longer than timeoutMs, or the call is cancelled. Redirects are followed at most
// five times and only to http or https, never from https to http. Needs a QCoreApplication.
// Window events, user input included, are handled while the call waits, so that a cancel button
// or the window's close box acts at once instead of after the transfer.
std::optional<QByteArray> fetch(const QString& url, qint64 maxBytes, int timeoutMs);

// Gives up every fetch in flight (they return nullopt at once); later calls are not affected.
void cancelAll();

// fetch() written to localPath through a temporary file in the same folder that is renamed into
// place. True when the file is there; after a failure there is no file at localPath.
bool downloadToFile(const QString& url, const QString& localPath, qint64 maxBytes, int timeoutMs);

} // namespace pw::net
