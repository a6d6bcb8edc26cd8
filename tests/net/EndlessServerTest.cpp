// Servers that never finish what they send: an endless header, one endless header line, a flood
// of interim responses, a body that trickles in. They send from a thread of their own as fast as
// the client takes it. Every wait of the client, headers included, ends at its limit.
#include "ui/NetworkClient.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace pw::test {
namespace {

class EndlessServer {
  public:
    EndlessServer(std::string opening, std::string again) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, opening = std::move(opening), again = std::move(again)] {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            char request[4096];
            ::recv(client, request, sizeof request, 0);
            bool open = ::send(client, opening.data(), opening.size(), MSG_NOSIGNAL) >= 0;
            while (open && !stop_)
                open = ::send(client, again.data(), again.size(), MSG_NOSIGNAL) > 0;
            ::close(client);
        });
    }
    ~EndlessServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR); // ends a wait in accept()
        thread_.join();
        ::close(listener_);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/planwerkversion.txt").arg(port_); }

  private:
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(EndlessServer, EveryWaitEndsAtTheLimit) {
    const std::string headerLine = "X-Mehr: " + std::string(100, 'x') + "\r\n";
    std::string headerLines;
    for (int i = 0; i < 100; ++i)
        headerLines += headerLine;
    std::string interim;
    for (int i = 0; i < 200; ++i)
        interim += "HTTP/1.1 100 Continue\r\n\r\n";
    const struct {
        const char* what;
        std::string opening, again;
    } cases[] = {
        {"endless header", "HTTP/1.1 200 OK\r\n", headerLines},
        {"endless header line", "HTTP/1.1 200 OK\r\nX-Lang: ", std::string(65536, 'y')},
        {"interim responses", "", interim},
        {"trickling body", "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n", "1"},
    };
    for (const auto& c : cases) {
        EndlessServer server(c.opening, c.again);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(net::fetch(server.url(), 1 << 30, 500)) << c.what;
        EXPECT_GE(clock.elapsed(), 500) << c.what;
        // Far below the seconds a manager's network thread could add.
        EXPECT_LT(clock.elapsed(), 2500) << c.what;
    }
    // The running program's event loop gives the network thread time to work through what
    // such a server left in its buffers and to put it away; a test that ended here would leave
    // that to the leak checker (under the sanitizers this takes a second or two).
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace
} // namespace pw::test
