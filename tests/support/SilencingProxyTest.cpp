// The silencing proxy that the print tests put in front of the scheduler:
// every connection's bytes go through both ways, those of a connection
// accepted while others are open included, until it is silenced.

#include "SilencingProxy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using velmora::testsupport::FillLocalAddress;
using velmora::testsupport::SilencingProxy;

namespace {

// glibc fills every block it hands out with a pattern when told so at
// start-up (and, with its thread cache off, every block at all): poll
// entries that were never written then read as events every time, not by
// chance, and a proxy that reads them waits on a connection that sent
// nothing.
constexpr char kPatternedHeap[] = "glibc.malloc.perturb=90:glibc.malloc.tcache_count=0";

// A local socket that sends back every byte it gets, on each connection.
class EchoServer {
public:
    ~EchoServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const int fd : connections_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    bool Start(const QString& path) {
        sockaddr_un address{};
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 || !FillLocalAddress(path, address) ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            return false;
        }
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    std::atomic<int> received{0};  // bytes, on all connections

private:
    void Run() {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const int fd : connections_) fds.push_back({fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0) continue;
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    received += n;
                    [[maybe_unused]] const ssize_t sent =
                        ::send(fds[i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
                }
            }
            if ((fds[0].revents & POLLIN) != 0) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) connections_.push_back(fd);
            }
        }
    }

    int listener_ = -1;
    std::vector<int> connections_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The echo server behind a proxy, their sockets in a folder of their own.
struct ProxiedEcho {
    QTemporaryDir dir;
    EchoServer server;
    SilencingProxy proxy;

    // Why they do not run; empty once they do.
    QString Start() {
        if (!dir.isValid()) return QStringLiteral("no folder for the sockets");
        if (!server.Start(dir.filePath(QStringLiteral("server")))) return QStringLiteral("the echo server did not start");
        QString error;
        proxy.Start(dir.filePath(QStringLiteral("server")), dir.filePath(QStringLiteral("proxy")), error);
        return error;
    }
};

// A client of the proxy.
class Client {
public:
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Connect(const QString& path) {
        sockaddr_un address{};
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return fd_ >= 0 && FillLocalAddress(path, address) &&
               ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    bool Send(const QByteArray& bytes) {
        return ::send(fd_, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // What comes back within `ms`, up to `size` bytes.
    QByteArray Receive(qsizetype size, int ms) {
        QByteArray got;
        pollfd p{fd_, POLLIN, 0};
        while (got.size() < size && ::poll(&p, 1, ms) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fd_, buffer, std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(size - got.size())));
            if (n <= 0) break;
            got.append(buffer, n);
        }
        return got;
    }

private:
    int fd_ = -1;
};

// Two connections carry traffic when a third one comes that sends nothing
// yet: the first two go on at once, and the third one's bytes go through
// once it sends them. Once silenced, nothing comes back on any of them.
// Run in a process whose heap is patterned, so that a proxy that reads
// past the entries it polled is caught every time.
TEST(SilencingProxy, AConnectionThatSendsNothingHoldsUpNoOther) {
    if (qgetenv("GLIBC_TUNABLES") != kPatternedHeap) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(kPatternedHeap));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                                 QString::fromLatin1(test->name()))});
        ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
        if (!child.waitForFinished(30000)) {
            child.kill();
            child.waitForFinished(5000);
            FAIL() << "the test with a patterned heap did not end within 30 s: "
                   << child.readAll().toStdString();
        }
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }

    ProxiedEcho echo;
    ASSERT_EQ(echo.Start().toStdString(), "");
    SilencingProxy& proxy = echo.proxy;

    Client first;
    Client second;
    for (Client* c : {&first, &second}) {
        ASSERT_TRUE(c->Connect(proxy.SocketPath()));
        ASSERT_TRUE(c->Send("ping"));
        ASSERT_EQ(c->Receive(4, 5000), "ping");
    }
    // The third connection is accepted in a round of its own and in one
    // together with traffic on the first.
    for (const bool withTraffic : {false, true}) {
        const int accepted = proxy.Connections() + 1;
        Client quiet;
        ASSERT_TRUE(quiet.Connect(proxy.SocketPath()));
        if (withTraffic) {
            ASSERT_TRUE(first.Send("busy"));
        }
        if (!withTraffic) {
            for (int i = 0; i < 2500 && proxy.Connections() < accepted; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ASSERT_EQ(proxy.Connections(), accepted);
        } else {
            EXPECT_EQ(first.Receive(4, 2000), "busy") << "the proxy held the first connection up";
        }
        ASSERT_TRUE(second.Send("next"));
        EXPECT_EQ(second.Receive(4, 2000), "next") << withTraffic << ": the proxy held the second connection up";
        ASSERT_TRUE(quiet.Send("late"));
        EXPECT_EQ(quiet.Receive(4, 2000), "late") << withTraffic;
    }
    EXPECT_EQ(proxy.Connections(), 4);

    proxy.Silence();
    ASSERT_TRUE(first.Send("held"));
    EXPECT_EQ(first.Receive(4, 300), QByteArray());
}

// A proxy that holds uploads: each connection's bytes go through up to its
// limit, to the byte, and then nothing more goes through it, either way;
// the others go on, a new one included.
TEST(SilencingProxy, AnUploadIsHeldAtItsLimitWhileTheOthersGoOn) {
    ProxiedEcho echo;
    ASSERT_EQ(echo.Start().toStdString(), "");
    EchoServer& server = echo.server;
    SilencingProxy& proxy = echo.proxy;
    proxy.HoldUploadsAfter(10);

    Client upload;
    Client other;
    ASSERT_TRUE(upload.Connect(proxy.SocketPath()));
    ASSERT_TRUE(other.Connect(proxy.SocketPath()));
    ASSERT_TRUE(upload.Send("123456"));
    EXPECT_EQ(upload.Receive(6, 2000), "123456");
    ASSERT_TRUE(upload.Send("7890abcd"));
    EXPECT_EQ(upload.Receive(8, 500), QByteArray());
    EXPECT_EQ(server.received, 10);
    EXPECT_EQ(proxy.Held(), 1);
    ASSERT_TRUE(other.Send("small"));
    EXPECT_EQ(other.Receive(5, 2000), "small");
    Client later;
    ASSERT_TRUE(later.Connect(proxy.SocketPath()));
    ASSERT_TRUE(later.Send("late"));
    EXPECT_EQ(later.Receive(4, 2000), "late");
    EXPECT_EQ(proxy.Held(), 1);
}

// A proxy that delays an answer: the first connection whose client sends
// the marker (cut in two here, as it may come) gets nothing back until the
// delay after it is over, then everything, while its own bytes go on to the
// server and the other connections, one that sends the marker later
// included, are answered at once.
TEST(SilencingProxy, AnAnswerIsDelayedAfterItsMarkerWhileTheOthersGoOn) {
    using namespace std::chrono_literals;
    ProxiedEcho echo;
    ASSERT_EQ(echo.Start().toStdString(), "");
    EchoServer& server = echo.server;
    SilencingProxy& proxy = echo.proxy;
    const auto delay = 2000ms;
    proxy.DelayAnswerAfter("POST /printers/", delay);

    Client slow;
    Client other;
    ASSERT_TRUE(slow.Connect(proxy.SocketPath()));
    ASSERT_TRUE(other.Connect(proxy.SocketPath()));
    ASSERT_TRUE(slow.Send("ahead "));
    EXPECT_EQ(slow.Receive(6, 2000), "ahead ") << "no answer is held before the marker";
    ASSERT_TRUE(slow.Send("POST /pri"));
    // Both halves reach the server before the second is sent, so that the
    // marker comes in two reads.
    for (int i = 0; i < 2500 && server.received < 15; ++i) std::this_thread::sleep_for(2ms);
    ASSERT_EQ(server.received, 15);
    EXPECT_EQ(slow.Receive(9, 2000), "POST /pri");
    const auto marked = std::chrono::steady_clock::now();
    ASSERT_TRUE(slow.Send("nters/x"));
    ASSERT_TRUE(slow.Send(" body"));
    for (int i = 0; i < 2500 && server.received < 27; ++i) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(server.received, 27) << "the client's bytes did not go on while its answer was held";
    EXPECT_EQ(proxy.AnswersDelayed(), 1);

    ASSERT_TRUE(other.Send("POST /printers/y"));
    EXPECT_EQ(other.Receive(16, 1000), "POST /printers/y") << "the other connection was held up";
    EXPECT_EQ(slow.Receive(1, 500), QByteArray()) << "the answer came before its delay";
    const QByteArray late = slow.Receive(12, 5000);
    const auto answered = std::chrono::steady_clock::now();
    EXPECT_EQ(late, "nters/x body");
    EXPECT_GE(answered - marked, delay);
    EXPECT_EQ(proxy.AnswersDelayed(), 1);
    // Once over, the connection answers at once.
    ASSERT_TRUE(slow.Send("again"));
    EXPECT_EQ(slow.Receive(5, 1000), "again");
}

// A proxy in place of the server's socket: a client that connects where the
// server listened reaches the server through the proxy, and the path is the
// proxy's socket; once the proxy ends, the server's own socket is there
// again and a client reaches the server directly.
TEST(SilencingProxy, InPlaceOfTheServersSocketItIsThereUntilItEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("server"));
    EchoServer server;
    ASSERT_TRUE(server.Start(path));
    struct stat own {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &own), 0);
    {
        SilencingProxy proxy;
        QString error;
        ASSERT_TRUE(proxy.StartInPlaceOf(path, error)) << error.toStdString();
        EXPECT_EQ(proxy.SocketPath(), path);
        struct stat there {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &there), 0);
        EXPECT_NE(there.st_ino, own.st_ino) << "the server's socket is still at its path";
        Client client;
        ASSERT_TRUE(client.Connect(path));
        ASSERT_TRUE(client.Send("ping"));
        EXPECT_EQ(client.Receive(4, 5000), "ping");
        EXPECT_EQ(proxy.Connections(), 1);
    }
    struct stat back {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &back), 0);
    EXPECT_EQ(back.st_ino, own.st_ino);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::System | QDir::NoDotAndDotDot), QStringList{QStringLiteral("server")});
    Client direct;
    ASSERT_TRUE(direct.Connect(path));
    ASSERT_TRUE(direct.Send("pong"));
    EXPECT_EQ(direct.Receive(4, 5000), "pong");
    EXPECT_EQ(server.received, 8);
}

}  // namespace
